# Set-up, build and test entry points. `make test` does everything on a fresh Debian machine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Targets whose every input runs long (a whole project drawn and saved, a
# metafile drawn with its fonts) get a budget of their own.
FUZZ_SLOW_TARGETS ?= fuzz_project fuzz_wmf
FUZZ_SLOW_SECONDS ?= $(shell echo $$(( $(FUZZ_SECONDS) * 5 )))
# A test that fails or times out runs once more: the scanner tests drive a real
# backend and its reader threads.
CTEST_RETRY ?= --repeat until-pass:2
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := $(shell grep -v '^\#' deps.txt | grep -v '^$$')

.PHONY: deps configure build test asan test-asan bench fuzz run run-poster screenshots clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	else echo "all packages present"; fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600 $(CTEST_RETRY)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRELO_SANITIZE=ON -DMIRELO_BENCH=OFF

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest -j $(JOBS) --output-on-failure --timeout 1200 $(CTEST_RETRY)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; \
	for s in bench/compare_*.sh; do [ -f "$$s" ] && bash "$$s" $(BUILD); done; true

# Every target runs for FUZZ_SECONDS (those of FUZZ_SLOW_TARGETS for FUZZ_SLOW_SECONDS)
# and goes on past what it finds; each finding is kept
# under $(FUZZ_BUILD)/findings/<target>/ and all of them are listed at the end.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELO_TESTS=OFF -DMIRELO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target mirelo_fuzz_targets
	@rm -rf $(FUZZ_BUILD)/findings
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do [ -x "$$f" ] || continue; n=$$(basename $$f); \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$n $(FUZZ_BUILD)/findings/$$n; \
	  seconds=$(FUZZ_SECONDS); for s in $(FUZZ_SLOW_TARGETS); do [ "$$s" = "$$n" ] && seconds=$(FUZZ_SLOW_SECONDS); done; \
	  echo "== $$n ($$seconds s)"; \
	  $$f -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -rss_limit_mb=2048 -timeout=30 \
	    -max_total_time=$$seconds -artifact_prefix=$(FUZZ_BUILD)/findings/$$n/ \
	    $(FUZZ_BUILD)/corpus/$$n fuzz/seeds/$${n#fuzz_} > $(FUZZ_BUILD)/findings/$$n.log 2>&1; \
	done; \
	found=$$(find $(FUZZ_BUILD)/findings -mindepth 2 -type f | sort); \
	if [ -n "$$found" ]; then echo "findings:"; echo "$$found"; exit 1; else echo "no findings"; fi

run: build
	@if [ -x $(BUILD)/bin/MireloArt ]; then cd $(BUILD)/bin && ./MireloArt; \
	else echo "MireloArt is not built yet"; exit 1; fi

run-poster: build
	@if [ -x $(BUILD)/bin/MireloPosterMaker ]; then cd $(BUILD)/bin && ./MireloPosterMaker; \
	else echo "MireloPosterMaker is not built yet"; exit 1; fi

# The pictures of docs/: the end-to-end sessions on an Xvfb server, each keeping its grabs.
screenshots: build
	xvfb-run -a -s "-screen 0 1280x800x24" env MIRELO_E2E_DISPLAY=1 MIRELO_SCREENSHOTS=$(CURDIR)/docs \
	  $(BUILD)/tests/test_app_e2e

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
