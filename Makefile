# Thin wrapper over CMake for everyday work. On a bare machine, which has no
# make yet, start with ./run.sh or ./test.sh: they install the packages
# (make among them) and then call this file. Every target here also installs
# whatever packages are missing before it builds.
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
BUILD_TYPE ?= Debug
else
BUILD ?= build
BUILD_TYPE ?= Release
endif
# WERROR=1 treats warnings as errors (CI sets it).
WERROR ?= 0
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60
# Only these fuzz targets (e.g. "config" for fuzz_config); empty: all.
FUZZ_TARGETS ?=
# With SANITIZE=1: only the unit tests of these areas of tests/ (empty: all).
SANITIZE_AREAS ?=

# CMake's configure step, quiet unless it fails: then its whole output shows.
define configure_in
@out=$$(cmake -S . -B $(1) -DTSRY_WERROR=$(WERROR) $(2) 2>&1) || { printf '%s\n' "$$out" >&2; exit 1; }
endef

.PHONY: deps configure program build run test bench fuzz clean

deps:
	@tools/install-deps.sh

configure: deps
	$(call configure_in,$(BUILD),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTSRY_SANITIZE=$(SANITIZE) "-DTSRY_SANITIZE_AREAS=$(SANITIZE_AREAS)")

# The editor alone, without the tests and benchmarks (./run.sh builds this).
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tessary

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/tessary $(ARGS)

# The sanitizer build builds and runs the unit suite alone; the window tests
# and journeys run in the release build.
ifeq ($(SANITIZE),1)
test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target unit_tests
	@tools/run-tests.sh $(BUILD) unit
else
test: build
	@tools/run-tests.sh $(BUILD)
endif

bench: build
	@tools/run-benchmarks.sh $(BUILD)

fuzz: deps
	@tools/install-deps.sh tools/fuzz-packages.txt
	$(call configure_in,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSRY_FUZZ=1 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_C_COMPILER=clang-16)
	@cmake --build build-fuzz -j $(JOBS) --target $(if $(FUZZ_TARGETS),$(addprefix fuzz_,$(FUZZ_TARGETS)),fuzzers)
	@tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build build-sanitize build-fuzz
