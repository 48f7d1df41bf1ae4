# Quilmora: the two set-up commands are `make run` and `make test`.
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := build

JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_TEST := build/test
BUILD_FUZZ := build/fuzz
BUILD_TSAN := build/tsan
BUILD_BENCH := build/bench
# Unity batches: a test run builds the shell twice (ASan, ThreadSanitizer), and most of each file's
# time is the same standard, Boost and JSON headers; batching parses them once per eight files.
CMAKE_COMMON := -S apps/desktop -G Ninja -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8

.PHONY: deps web build build-test build-fuzz run test test-shell test-tsan test-fuzz test-web test-e2e lint bench fuzz \
  clean

deps:
	@./scripts/install-deps

web: deps
	@npm run --silent generate --workspace @quilmora/library
	@npm run --silent build --workspace @quilmora/web

build: web
	@cmake $(CMAKE_COMMON) -B $(BUILD_RELEASE) -DCMAKE_BUILD_TYPE=Release -DQUILMORA_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_RELEASE) --parallel $(JOBS) --target quilmora

build-test: web
	@cmake $(CMAKE_COMMON) -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DQUILMORA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_TEST) --parallel $(JOBS)

run: build
	@./scripts/run

lint: deps
	@npx --no-install eslint --max-warnings=0 .
	@npx --no-install prettier --check --log-level=warn .
	@./scripts/typecheck
	@find apps/desktop -path apps/desktop/resources -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print \
	  | xargs clang-format --dry-run --Werror

test-shell: build-test
	@cd $(BUILD_TEST) && ctest --output-on-failure --parallel $(JOBS) --timeout 600

# The local server's and the proxy's suites again under ThreadSanitizer, in a build of their own.
test-tsan: deps
	@cmake $(CMAKE_COMMON) -B $(BUILD_TSAN) -DQUILMORA_TSAN=ON -DQUILMORA_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_TSAN) --parallel $(JOBS) --target quilmora_tsan_tests
	@TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/apps/desktop/tests/tsan.supp" \
	  ./scripts/run-sharded $(JOBS) $(BUILD_TSAN)/quilmora_tsan_tests --gtest_brief=1

build-fuzz: deps
	@cmake $(CMAKE_COMMON) -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=Debug -DQUILMORA_FUZZ=ON -DQUILMORA_TESTS=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD_FUZZ) --parallel $(JOBS) --target fuzzers

# The test run replays the committed corpora in the test build (the FuzzReplay suites); `make test-fuzz` does the
# same under libFuzzer, and `make fuzz` searches for FUZZ_SECONDS per target.
test-fuzz: build-fuzz
	@./scripts/run-fuzzers $(BUILD_FUZZ) replay

fuzz: build-fuzz
	@./scripts/run-fuzzers $(BUILD_FUZZ) explore

# Vitest's 5 s default per test turns a loaded 2-core machine into failures; a hung test still ends.
test-web: deps
	@npx --no-install vitest run --reporter=dot --testTimeout=120000 --hookTimeout=120000

test-e2e: build-test
	@QUILMORA_BINARY=$(CURDIR)/$(BUILD_TEST)/quilmora xvfb-run -a -s "-screen 0 1920x1080x24" \
	  npx --no-install vitest run --root tests/e2e --reporter=dot

test: lint test-shell test-tsan test-web test-e2e
	@echo "make test: all suites passed"

bench: web
	@cmake $(CMAKE_COMMON) -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DQUILMORA_TESTS=OFF -DQUILMORA_BENCH=ON >/dev/null
	@cmake --build $(BUILD_BENCH) --parallel $(JOBS)
	@./bench/run $(BUILD_BENCH)

clean:
	@rm -rf build apps/web/dist
