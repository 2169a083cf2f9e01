# Set-up commands: `make run` builds the programs and runs the bundled example; `make test` builds and runs every
# test. Every target that builds first installs the Debian packages it needs (tools/install-deps with the target's
# name); NO_DEPS=1 skips that.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build programs run test test-sanitize test-tsan test-cluster bench fuzz install package realdata \
	realdata-docs clean
FUZZ_SECONDS ?= 60

all: build

# The packages of the targets named (DEPS_FOR, set by each target below; every package when empty).
deps:
ifndef NO_DEPS
	@tools/install-deps $(DEPS_FOR)
endif

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# Everything: programs, tests, benchmarks.
build: DEPS_FOR = test bench
build: deps
	$(CONFIGURE) -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only what the example run needs: the two programs, the Python package its report is drawn with and the man
# pages, without the tests and their packages (a build folder configured before keeps its tests).
programs: deps
	$(CONFIGURE) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target skyflag skyflag-import skyflag_python man_pages

run: DEPS_FOR = run
run: programs
	@tools/run-example $(BUILD)/skyflag

test: DEPS_FOR = test bench
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: DEPS_FOR = test
test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DSKYFLAG_SANITIZE=ON -DSKYFLAG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# The whole test suite once more under ThreadSanitizer: the line formatter's thread and the signal path.
test-tsan: DEPS_FOR = test
test-tsan: deps
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYFLAG_TSAN=ON -DSKYFLAG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && ctest --output-on-failure -j $(JOBS)

bench: DEPS_FOR = test bench
bench: build
	$(BUILD)/skyflag_bench
	bench/whole-run $(BUILD)/skyflag
	bench/plot-year $(BUILD)/skyflag
	bench/fit-year $(BUILD)/skyflag
	bench/findings-year $(BUILD)/skyflag
	bench/import-year $(BUILD)/skyflag-import $(BUILD)/skyflag
	bench/batch $(BUILD)/skyflag
	bench/python-qc $(BUILD)

# Every fuzz target for FUZZ_SECONDS seconds, built with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: DEPS_FOR = fuzz
fuzz: deps
	fuzz/run $(FUZZ_SECONDS)

# Installs the programs, the example and the man pages under PREFIX (staged under DESTDIR when it is set).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)-package/skyflag_<version>_<arch>.deb, built with Debian's hardening flags.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: DEPS_FOR = package
package: deps
	cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSKYFLAG_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	cmake --build $(BUILD)-package -j $(JOBS)
	rm -f $(BUILD)-package/*.deb
	cd $(BUILD)-package && cpack -G DEB

# The networks' real files of ../shared/realdata, station by station: imported, run, and minutes of the raw files
# found unchanged in the converted data and the QC records. Skipped, saying so, where the files are absent.
realdata: DEPS_FOR = realdata
realdata: programs
	PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$(BUILD)/python SKYFLAG_BINARY=$(BUILD)/skyflag SKYFLAG_IMPORT_BINARY=$(BUILD)/skyflag-import \
	  /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider tests/realdata

# skyflag-batch and skyflag.dask on the real engines, each started by its test on the loopback address and stopped
# again: two hosts through sshd, a one-node SLURM cluster (examples/slurm/slurm.conf), a dask.distributed cluster.
# An engine that cannot start here is skipped, saying why; SKYFLAG_CLUSTER_TESTS=required (CI) makes that a failure.
test-cluster: DEPS_FOR = cluster
test-cluster: programs
	PYTHONDONTWRITEBYTECODE=1 SKYFLAG_BUILD=$(abspath $(BUILD)) SKYFLAG_BINARY=$(abspath $(BUILD))/skyflag \
	  /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider tests/cluster

# docs/real-stations.md written anew from runs of the real files.
realdata-docs: DEPS_FOR = realdata
realdata-docs: programs
	PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$(BUILD)/python SKYFLAG_BINARY=$(BUILD)/skyflag SKYFLAG_IMPORT_BINARY=$(BUILD)/skyflag-import \
	  /usr/bin/python3 tests/realdata/real_stations_page.py docs/real-stations.md

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-tsan $(BUILD)-package
