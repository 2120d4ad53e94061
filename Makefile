# The two commands of the README. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)
GAME  ?= $(BUILD)/games/demo
# Extra CMake options for every build folder, e.g. CMAKE_FLAGS=-DVEK_WERROR=ON
# (what CI uses: warnings fail the build).
CMAKE_FLAGS ?=
# What `make run` needs: the player, its tools and the demo's pack.
RUN_TARGETS ?= vek vekpack argbconv vekanim game_demo
# Seconds each fuzz target runs from its seed corpus in `make fuzz`.
FUZZ_SECONDS ?= 20

.PHONY: run test build configure deps asan tsan fuzz bench clean

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Options given on the command line reach a folder configured before, too.
configure: deps $(BUILD)/build.ninja
	$(if $(strip $(CMAKE_FLAGS)),cmake -S . -B $(BUILD) $(CMAKE_FLAGS))

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Plays the demo in a window; without a display it plays the whole story
# headless along its input script, writing frames to $(BUILD)/demo-frames and
# the sound to $(BUILD)/demo.wav, so that the run still shows something.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/vek $(GAME); \
	else \
		echo "No display found: playing $(GAME) headless along games/demo/playthrough.txt;"; \
		echo "frames go to $(BUILD)/demo-frames, the sound to $(BUILD)/demo.wav"; \
		rm -rf $(BUILD)/demo-frames; \
		$(BUILD)/vek --headless --input games/demo/playthrough.txt --capture $(BUILD)/demo-frames \
			--capture-every 200 --audio-out $(BUILD)/demo.wav --seconds 600 $(GAME); \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B build-asan -G Ninja -DVEK_SANITIZE=ON -DVEK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The tests of the threaded code (the mixer, the sound channels and their
# threads) under ThreadSanitizer; only the test program is built. It runs
# without address randomisation: the sanitizer's fixed memory layout clashes
# with the wider mmap randomisation of recent kernels.
TSAN_TESTS ?= Sound*:Ogg*:WaveLoader*:SceneSoundAdapter*:HeadlessAudio*:-SoundEndToEnd*
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DVEK_TSAN=ON -DVEK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target vek_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 $$TSAN_OPTIONS" \
		setarch $$(uname -m) -R build-tsan/vek_tests --gtest_filter='$(TSAN_TESTS)'

# libFuzzer targets (clang), each run for FUZZ_SECONDS from its seeds in
# fuzz/corpus/; run one longer with e.g. build-fuzz/fuzz_reader -max_total_time=600 fuzz/corpus/fuzz_reader
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVEK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))
	scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	$(BUILD)/vek_bench

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
