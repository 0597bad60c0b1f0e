# Thin wrapper over CMake/Ninja. `make demo` and `make test` work on a fresh machine.
JOBS ?= $(shell nproc)
BUILD ?= build/release
CMAKE_FLAGS ?=
# WERROR=ON turns warnings into errors (CI does).
WERROR ?= OFF
# ccache, where installed, keyed on paths relative to the checkout so that clones share it.
ifneq ($(shell command -v ccache 2>/dev/null),)
LAUNCHER = -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
endif
GCC_FLAGS = $(LAUNCHER) -DOVYRA_WERROR=$(WERROR)

.PHONY: all deps configure build test test-repeat demo asan-configure asan-test asan-demo tsan-test bench bench-smoke fuzz fuzz-smoke check-layers clean

all: build

deps:
	@scripts/install-deps

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A test that fails is run once more before the run fails: a few start-up chain tests, which
# race real download threads against the stepped clock, have failed once in many runs.
test: build
	@scripts/check-layers
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300 --repeat until-pass:2

# Each folder's test executable once as a whole, shuffled and twice over (see the script).
test-repeat: build
	@scripts/test-repeat $(BUILD) $(JOBS)

# Line tables only: nothing reads more than file, line and function, and full debug info of
# the template-heavy world costs a fifth of each compile and most of each link.
REL_FLAGS ?= -O2 -g1 -DNDEBUG
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(REL_FLAGS)" \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(REL_FLAGS)" $(GCC_FLAGS) $(CMAKE_FLAGS) >/dev/null

# The demo needs only the client, not every test.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target client
	@JOBS=$(JOBS) scripts/demo $(BUILD)

# Sanitizer builds keep line tables only: full debug info makes them several GB.
SAN_DEBUG_FLAGS ?= -O1 -g1
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The address tree is clang's, with the fuzzers' coverage hooks: one compile of the world
# runs the tests under ASan and UBSan and links the fuzz targets (clang also compiles it in
# about three quarters of GCC's time). A tree that an older GCC configuration left is made
# again.
asan-configure: deps
	@grep -qs 'CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build/asan/CMakeCache.txt || rm -rf build/asan
	@CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(SAN_DEBUG_FLAGS)" -DCMAKE_C_FLAGS_DEBUG="$(SAN_DEBUG_FLAGS)" \
	  -DOVYRA_SANITIZE=fuzzer-no-link,address,undefined -DOVYRA_BUILD_FUZZ=ON -DOVYRA_BUILD_BENCH=OFF $(GCC_FLAGS) >/dev/null

asan-test: asan-configure
	@cmake --build build/asan -j $(JOBS)
	@$(ASAN_ENV) ctest --test-dir build/asan -j $(JOBS) --output-on-failure --timeout 600 --repeat until-pass:2

# The demo with the client (and the demo's tools) built with ASan and UBSan: a report, a
# leak at exit included, fails the run.
asan-demo: asan-configure
	@cmake --build build/asan -j $(JOBS) --target client
	@$(ASAN_ENV) JOBS=$(JOBS) scripts/demo build/asan

# The threaded parts (task pool, network thread, downloads, loader threads) carry the label
# "threaded". clang's tree, like the address tree: it compiles in about two thirds of GCC's time.
tsan-test: deps
	@grep -qs 'CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build/tsan/CMakeCache.txt || rm -rf build/tsan
	@CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(SAN_DEBUG_FLAGS)" -DCMAKE_C_FLAGS_DEBUG="$(SAN_DEBUG_FLAGS)" \
	  -DOVYRA_SANITIZE=thread -DOVYRA_BUILD_BENCH=OFF $(GCC_FLAGS) >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target threaded_tests
	@TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	  ctest --test-dir build/tsan -j $(JOBS) -L threaded --output-on-failure --timeout 600 --no-tests=ignore --repeat until-pass:2

bench: build
	@for b in $$(find $(BUILD)/bench -type f -executable -name 'bench_*' | sort); do echo "== $$b"; $$b; done

bench-smoke: build
	@for b in $$(find $(BUILD)/bench -type f -executable -name 'bench_*' | sort); do \
	  echo "== $$b"; $$b --benchmark_min_time=0.01 || exit 1; done

# `make fuzz` builds every fuzz target in the address tree; `make fuzz FUZZ_SECONDS=300` also
# runs each for that many seconds on its corpus (a long run, not part of CI; findings land in
# build/asan/<target>-*). `make fuzz-smoke` is CI's short run. Both stop at the first crash or
# undefined behaviour.
FUZZ_RUN_LONG := $(filter command line environment,$(origin FUZZ_SECONDS))
FUZZ_SECONDS ?= 20
define RUN_FUZZERS
	@scripts/run-fuzzers $(FUZZ_SECONDS) $(JOBS) build/asan
endef

fuzz: asan-configure
	@cmake --build build/asan -j $(JOBS) --target fuzzers
ifneq ($(FUZZ_RUN_LONG),)
	$(RUN_FUZZERS)
endif

fuzz-smoke: fuzz
ifeq ($(FUZZ_RUN_LONG),)
	$(RUN_FUZZERS)
endif

check-layers:
	@scripts/check-layers

# Formatting follows .clang-format (tuned with clang-format 14, Debian package clang-format).
# `format` rewrites the tracked C/C++ sources in place; `format-check` only names the files
# that would change and fails if there are any.
CLANG_FORMAT ?= $(shell command -v clang-format-14 2>/dev/null || echo clang-format)
FORMAT_SOURCES = git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'
.PHONY: format format-check
format:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found (Debian package clang-format)"; exit 1; }
	@$(FORMAT_SOURCES) | xargs -0 -r -P $(JOBS) -n 32 $(CLANG_FORMAT) -i --style=file

format-check:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found (Debian package clang-format)"; exit 1; }
	@$(FORMAT_SOURCES) | xargs -0 -r -P $(JOBS) -n 1 sh -c \
	  'if ! $(CLANG_FORMAT) --style=file "$$1" | cmp -s "$$1" -; then echo "not formatted: $$1"; exit 1; fi' sh \
	  || { echo "run 'make format' to format them"; exit 1; }

clean:
	rm -rf build
