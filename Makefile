# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: deps configure build play test asan bench fuzz durability monkey difficulty web web-test format format-check tidy layers clean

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

# With BENCH_BASE=DIR (the build folder of an older version, built the same way) every benchmark
# runs in both and the figures stand side by side.
BENCH_BASE ?=
bench: build
	if [ -n "$(BENCH_BASE)" ]; then ./bench/compare.sh "$(BENCH_BASE)" "$(BUILD)"; \
	else for b in $(BUILD)/bench_*; do $$b; done; fi

# Every reader of outside input under libFuzzer (clang, ASan and UBSan), each target for
# FUZZ_SECONDS on its seeds (see fuzz/run.sh); in its own build folder, not part of `make test`.
FUZZ_SECONDS ?= 180
FUZZ_DIR ?= build-fuzz
FUZZ_TARGETS ?= level_file_fuzz language_file_fuzz scenario_fuzz nrbf_reader_fuzz catalogue_fuzz http_request_fuzz \
                crosslinks_feed_fuzz banner_feed_fuzz push_campaign_feed_fuzz ad_settings_fuzz
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DBG_FUZZ=ON -DBG_BUILD_SDL=OFF -DBG_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	./fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Play with a preferences file and kill the player with SIGKILL at random moments, DURABILITY_CYCLES
# times; after each kill the file must open, pass SQLite's integrity check and keep every star
# count and best score it held (tests/durability/durability.cpp).
DURABILITY_CYCLES ?= 1000
durability: build
	$(BUILD)/durability --cycles $(DURABILITY_CYCLES)

# How hard every shipped level is for each bot, DIFFICULTY_RUNS games per level and bot on every
# core: the report and its plot in docs/ (berrygrove-tool difficulty).
DIFFICULTY_RUNS ?= 100
difficulty: build
	mkdir -p docs
	$(BUILD)/berrygrove-tool difficulty --levels 1-$$(ls resources/Levels | grep -c '^[0-9]*\.txt$$') \
	  --runs $(DIFFICULTY_RUNS) --strategy all --json docs/difficulty.json --plot docs/difficulty.png

# The random player (berrygrove-tool monkey) for MONKEY_RUNS seeds from MONKEY_SEED, MONKEY_STEPS
# steps each, from a launch of the game with a preferences file of its own; fails when any run
# finds the player state broken or the game answering nothing.
MONKEY_SEED ?= 1
MONKEY_RUNS ?= 200
MONKEY_STEPS ?= 5000
monkey: build
	$(BUILD)/berrygrove-tool monkey --seed $(MONKEY_SEED) --runs $(MONKEY_RUNS) --steps $(MONKEY_STEPS)

# The game as a web page in WEB_DIR (index.html, its script, the wasm and the resources), built with
# Debian's emscripten from Debian's source packages of its libraries; serve it with
# `build/berrygrove-server serve --web build-web`.
WEB_DIR ?= build-web
web: deps
	JOBS=$(JOBS) ./scripts/build-web.sh $(WEB_DIR)

# The web page played in headless Chromium against the server (tests/web/browser_test.js).
web-test: web build
	./tests/web/run.sh $(BUILD) $(WEB_DIR)

# Every #include under src against the house order (scripts/layers.sh): fails, naming the file and
# line, on any include that runs from a folder up to one above it.
layers:
	./scripts/layers.sh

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
	rm -rf $(BUILD) build-asan $(FUZZ_DIR) $(WEB_DIR) $(WEB_DIR)-work
