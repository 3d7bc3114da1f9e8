# `make demo`: install what is missing, build, run trovlet on examples/ and
# write a diagram and an export of it into out/.
# `make test`: build with AddressSanitizer and UBSan, run every test, then feed
# every output to the program that reads it (tests/consumers).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: demo test deps release bench clean

deps:
	@./scripts/install-deps.sh

release: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build/release -j $(JOBS) --target trovlet

demo: release
	./build/release/trovlet check examples/
	@mkdir -p out
	./build/release/trovlet diagram --kind trov --out out/model examples/
	./build/release/trovlet diagram --kind trov --format svg --out out/model examples/
	./build/release/trovlet export --kind openapi --out out/openapi.json examples/
	@echo "demo: the layered diagram (out/model.puml, out/model.svg) and the OpenAPI document (out/openapi.json) are in out/"

test: deps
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
