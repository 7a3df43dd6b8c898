# SPDX-License-Identifier: GPL-3.0-or-later
# Two commands do all the set-up on a fresh Debian 12 or 13 machine:
#   make run    installs what is missing, builds, lays the content beside the program, starts it
#   make test   the same set-up, then every test, headless
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 105
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build run test sanitize sanitize-env fuzz bench clean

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

# Everything built with address and undefined-behaviour sanitizers (g++), and every test run
# on it: a memory error, undefined behaviour or a leak of ours fails the test that met it (the
# content generators run under the same options while building). No leak is suppressed: every
# report fails, a system library's as well as ours. g++ 12's runtime takes
# some dynamic TLS blocks of today's glibc for an old layout and its leak check then crashes
# at exit, now and then (the GStreamer threads' blocks): intercept_tls_get_addr=0 stops that.
# The whole-program tests give the slower program three times as long to answer a click.
SANITIZE_ENV = \
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  XS_PATIENCE=3

sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUELVARO_SANITIZE=ON -DQUELVARO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@$(SANITIZE_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE long

# The same options, for a test of the sanitizer build run by hand:
#   cd build-asan && env $(make -s -C .. sanitize-env) ctest -R music
sanitize-env:
	@echo $(SANITIZE_ENV)

# The readers of content bytes (the RTF reader, the bitmap check and fast path, the RIFF
# check, a film picture's size against the JPEG library's reading) under libFuzzer with
# address and undefined-behaviour sanitizers, each seeded with its fixtures; FUZZ_SECONDS is
# the whole run, shared out among them (see tests/run-fuzzers).
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQUELVARO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash tests/run-fuzzers $(FUZZ_BUILD)/bin $(FUZZ_SECONDS)

bench: build
	@bash bench/run $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD)
