# Set-up commands: `make run` builds and runs the bundled example; `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test test-sanitize bench fuzz clean
FUZZ_SECONDS ?= 60

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-example $(BUILD)/skyflag

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DSKYFLAG_SANITIZE=ON -DSKYFLAG_BENCH=OFF >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/skyflag_bench
	bench/whole-run $(BUILD)/skyflag

# Every fuzz target for FUZZ_SECONDS seconds, built with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz:
	fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize
