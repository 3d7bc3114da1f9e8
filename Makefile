# `make demo`: install what is missing, build, run trovlet on examples/ and
# write what it draws and exports into out/ (scripts/demo.sh).
# `make test`: build with AddressSanitizer and UBSan, run every test, then feed
# every output to the program that reads it (tests/consumers); only it needs
# the npm readers. The tests build with Clang, which compiles them in half
# the time g++ takes; `make demo` builds with the system's c++ (g++ on
# Debian), so a run of both compiles with both, warnings as errors in CI.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
TEST_CXX ?= clang++

.PHONY: demo test test-costs deps test-deps release bench clean

deps:
	@./scripts/install-deps.sh --no-test-readers

test-deps:
	@./scripts/install-deps.sh

# Release builds optimise at -O2, not CMake's -O3: -O3 took a fifth more
# processor time to build, and check and lint ran no faster on a model of
# 11 MB (bench/gen_model.cpp).
RELEASE = -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"

release: deps
	@cmake -S . -B build/release -G Ninja $(RELEASE) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target trovlet

demo: release
	@./scripts/demo.sh ./build/release/trovlet

# Each stage is timed (scripts/stage.sh); the times are printed at the end,
# or when a stage fails. The unit and golden tests run under ctest, JOBS
# shards of trovlet_tests at a time. The test build keeps line tables only
# (-g1): the sanitizers' stack traces name each function, file and line as
# with -g, and the build takes a sixth less processor time.
# It links with lld, a fifth of GNU ld's time on the sanitized programs.
TIMES = build/test-stage-times
STAGE = ./scripts/stage.sh $(TIMES)
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test:
	@mkdir -p build && : >$(TIMES)
	@$(STAGE) deps ./scripts/install-deps.sh
	@$(STAGE) configure sh -c 'cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_CXX_COMPILER=$(TEST_CXX) -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DTROVLET_SANITIZE=ON -DTROVLET_WERROR=ON $(CMAKE_FLAGS) >/dev/null'
	@$(STAGE) build cmake --build build/test -j $(JOBS)
	@rm -rf build/test/test-costs
	$(STAGE) "unit and golden tests" env $(SANITIZER_ENV) ctest --test-dir build/test -j $(JOBS) --output-on-failure
	$(STAGE) "reader tests" node --test --test-reporter=dot tests/consumers/
	$(STAGE) consumers env TROVLET_TLA_TOOLS=$(CURDIR)/build/test/tla-tools node tests/consumers/run.mjs --trovlet build/test/trovlet --jobs $(JOBS)
	@$(STAGE) --report

# The slowest tests, suites and shards of the last `make test`, by
# processor time, with their TLC starts (scripts/test-costs.sh).
test-costs:
	@./scripts/test-costs.sh build/test

bench: deps
	@cmake -S . -B build/bench -G Ninja $(RELEASE) -DTROVLET_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
