# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: deps configure build play test asan bench fuzz format format-check tidy clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play.sh $(BUILD)/berrygrove $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DBG_SANITIZE=ON -DBG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

bench: build
	for b in $(BUILD)/bench_*; do $$b; done

# The record reader under libFuzzer (clang), seeded with the reference streams; not part of `make test`.
FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
fuzz: deps
	mkdir -p $(FUZZ_DIR)/corpus
	cp tests/platform/data/nrbf/*.bin $(FUZZ_DIR)/corpus/
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
	  fuzz/nrbf_reader_fuzz.cpp src/platform/nrbf/*.cpp -o $(FUZZ_DIR)/nrbf_reader_fuzz
	$(FUZZ_DIR)/nrbf_reader_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 $(FUZZ_DIR)/corpus

# Formats src, tests, bench and fuzz in place with .clang-format.
format: deps
	./scripts/format.sh

# Changes nothing: lists the files that are not formatted and fails when there are any.
format-check: deps
	JOBS=$(JOBS) ./scripts/format.sh --check

# clang-tidy with .clang-tidy over the game's own sources in the build folder's compile commands;
# fails on any finding.
tidy: configure
	JOBS=$(JOBS) ./scripts/tidy.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_DIR)
