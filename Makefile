# The two commands of the README. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
GAME  ?= $(BUILD)/games/demo

.PHONY: run test build deps asan fuzz bench clean

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Plays the demo in a window; without a display it plays headless and writes
# a few frames to $(BUILD)/demo-frames so that the run still shows something.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/vek $(GAME); \
	else \
		echo "No display found: playing $(GAME) headless, frames go to $(BUILD)/demo-frames"; \
		$(BUILD)/vek --headless --seconds 10 --capture $(BUILD)/demo-frames --capture-every 120 $(GAME); \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B build-asan -G Ninja -DVEK_SANITIZE=ON -DVEK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang); run one with e.g. build-fuzz/fuzz_reader -max_total_time=60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVEK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

bench: build
	$(BUILD)/vek_bench

clean:
	rm -rf $(BUILD) build-asan build-fuzz
