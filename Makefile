# `make demo`: install what is missing, build, run trovlet on examples/ and
# write what it draws and exports into out/ (scripts/demo.sh).
# `make test`: build with AddressSanitizer and UBSan, run every test, then feed
# every output to the program that reads it (tests/consumers); only it needs
# the npm readers.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: demo test deps test-deps release bench clean

deps:
	@./scripts/install-deps.sh --no-test-readers

test-deps:
	@./scripts/install-deps.sh

release: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target trovlet

demo: release
	@./scripts/demo.sh ./build/release/trovlet

test: test-deps
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROVLET_SANITIZE=ON -DTROVLET_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build/test -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./build/test/trovlet_tests
	node --test --test-reporter=dot tests/consumers/
	node tests/consumers/run.mjs --trovlet build/test/trovlet --jobs $(JOBS)

bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROVLET_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
