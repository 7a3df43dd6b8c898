# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, lays the content beside the program, starts it
#   make test   the same set-up, then every test, headless
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build run test fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/bin && ./quelvaro

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The RTF reader under libFuzzer with address and undefined-behaviour sanitizers,
# seeded with our texts and the hostile cases; runs for FUZZ_SECONDS.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQUELVARO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target rtf_fuzzer
	@bash tests/rtf/run-fuzzer $(FUZZ_BUILD)/bin/rtf_fuzzer $(FUZZ_SECONDS)

bench: build
	@bash bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
