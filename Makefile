# Set-up commands: `make run` builds and runs the bundled example; `make test` builds and runs every test. Every
# target that builds first installs the Debian packages the project needs (tools/install-deps); NO_DEPS=1 skips that.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build run test test-sanitize test-tsan bench fuzz install package clean
FUZZ_SECONDS ?= 60

all: build

deps:
ifndef NO_DEPS
	@tools/install-deps
endif

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-example $(BUILD)/skyflag

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DSKYFLAG_SANITIZE=ON -DSKYFLAG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# The whole test suite once more under ThreadSanitizer: the line formatter's thread and the signal path.
test-tsan: deps
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYFLAG_TSAN=ON -DSKYFLAG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/skyflag_bench
	bench/whole-run $(BUILD)/skyflag
	bench/plot-year $(BUILD)/skyflag
	bench/fit-year $(BUILD)/skyflag
	bench/import-year $(BUILD)/skyflag-import $(BUILD)/skyflag
	bench/batch $(BUILD)/skyflag
	bench/python-qc $(BUILD)

# Every fuzz target for FUZZ_SECONDS seconds, built with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	fuzz/run $(FUZZ_SECONDS)

# Installs the programs, the example and the man pages under PREFIX (staged under DESTDIR when it is set).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)-package/skyflag_<version>_<arch>.deb, built with Debian's hardening flags.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSKYFLAG_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	cmake --build $(BUILD)-package -j $(JOBS)
	rm -f $(BUILD)-package/*.deb
	cd $(BUILD)-package && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-tsan $(BUILD)-package
