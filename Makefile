# `make test` and `make run` do everything from a fresh clone.
BUILD ?= build
# Paths relative to the checkout, so a fresh clone still hits the compiler cache.
export CCACHE_BASEDIR ?= $(CURDIR)
# Compiles that use the precompiled Qt headers are cached only with these.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench clean format format-check fuzz test-asan check-conventions

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The conventions check reads sources only; it runs first so a shape problem
# shows before the long run.
check-conventions:
	./scripts/check-conventions

test: build
	./scripts/check-conventions
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, in its own tree.
# The browser-engine tests ("display") are left out: the system's engine library
# itself leaks and frees with a mismatched size inside its own code.
ASAN_BUILD ?= build-asan
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIX_SANITIZE=ON -DPLOVIX_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE display

run: build
	$(BUILD)/src/plovix/plovix

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done
	bench/user_figures.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)

# The fuzzers, in a build of their own (clang and sanitizers), each run for
# FUZZ_SECONDS; never part of `make test` or CI. Findings land in
# $(FUZZ_BUILD)/fuzz/findings; keep each as a file in fuzz/regressions.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	  -DPLOVIX_FUZZ=ON -DPLOVIX_BUILD_TESTS=OFF -DPLOVIX_BUILD_BENCH=OFF -DPLOVIX_WERROR=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./fuzz/run.sh $(FUZZ_BUILD)

# Every tracked C++ file in the house style; CI fails on a file that differs.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)
