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

# The Windows build (cross-compiled with mingw-w64, tested under wine).
WINDOWS_BUILD ?= build-windows

# CMake's configure step, only when the build folder is new or its
# arguments changed (tools/configure.sh); quiet unless it fails.
define configure_in
@tools/configure.sh $(1) -DTSRY_WERROR=$(WERROR) $(2)
endef

.PHONY: deps configure program build run test bench fuzz clean windows test-windows windows-configure test-windows-e2e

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

# The Windows program, build-windows/tessary.exe: its packages, the
# dependency cache (tools/windows/build-deps.sh builds it when absent), then
# the cross build.
windows-configure:
	@tools/install-deps.sh tools/windows-packages.txt
	@deps=$$(tools/windows/build-deps.sh) && \
	  tools/configure.sh $(WINDOWS_BUILD) -DTSRY_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTSRY_WINDOWS_DEPS=$$deps

windows: windows-configure
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target tessary

# The Windows unit tests of base, core, render and platform, run under wine
# on an X server of their own (tools/windows/run-tests.sh).
test-windows: windows-configure
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_tests
	@tools/windows/run-tests.sh $(WINDOWS_BUILD) $(ARGS)

# The Windows program's journeys (label windows_e2e): tessary.exe under wine,
# driven from the Linux build's journey programs (tests/e2e_windows).
# WINDOWS_E2E_JOBS of them at a time (each runs wine and an X server).
WINDOWS_E2E_JOBS ?= 4
test-windows-e2e: windows configure
	@cmake --build $(BUILD) -j $(JOBS) --target windows_journeys
	@cd $(BUILD) && ctest --output-on-failure -j $(WINDOWS_E2E_JOBS) -L windows_e2e $(ARGS)

clean:
	rm -rf build build-sanitize build-fuzz $(WINDOWS_BUILD)
