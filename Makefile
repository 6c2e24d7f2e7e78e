# The front door: make builds, make test builds and runs every test.
BUILD      ?= build
SANBUILD   ?= build-sanitize
FUZZBUILD  ?= build-fuzz
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps test test-sanitize fuzz fuzz-smoke demo online bench install clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/install-deps.sh

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-sanitize: deps
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DQOV_SANITIZE=ON >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_FUZZ=ON >/dev/null
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets

# A short run of every fuzz target over its seed corpus.
fuzz-smoke: fuzz
	tools/fuzz-smoke.sh $(FUZZBUILD)/fuzz $(FUZZ_SECONDS)

demo: all
	tools/demo.sh $(BUILD)

# The demo board online on this machine: telnet localhost 2323, and the
# browser page on http://localhost:8023/.
online: all
	tools/online.sh $(BUILD) --port 2323 --web-port 8023

bench: all
	bench/run.sh $(BUILD)

install: all
	tools/install.sh $(BUILD) "$(DESTDIR)$(PREFIX)"

clean:
	rm -rf $(BUILD) $(SANBUILD) $(FUZZBUILD)
