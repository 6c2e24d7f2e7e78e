# The front door: make builds, make test builds and runs every test.
BUILD      ?= build
SANBUILD   ?= build-sanitize
FUZZBUILD  ?= build-fuzz
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=
# make online: the telnet port and the browser page's port; FRESH=1 makes
# the demo board afresh (otherwise the callers who signed up stay).
PORT       ?= 2323
WEB_PORT   ?= 8023
FRESH      ?=

.PHONY: all everything deps-build deps-test deps-fuzz deps-bench test test-sanitize \
        fuzz fuzz-smoke demo online web bench install uninstall clean

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

# The programs and the demo board's builder: nothing for tests is needed.
all: deps-build
	$(CONFIGURE) -DQOV_REQUIRE_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target programs

# Everything, tests and fuzz corpus replays included.
everything: deps-test
	$(CONFIGURE) -DQOV_REQUIRE_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps-build:
	@tools/install-deps.sh build

deps-test:
	@tools/install-deps.sh build test

deps-fuzz:
	@tools/install-deps.sh build fuzz

deps-bench:
	@tools/install-deps.sh build bench

# The browser test's page and driver come from the npm registry here, in
# the dependency step, never from inside a test.
test: everything
	tools/web-build.sh $(BUILD) --test-driver
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-sanitize: deps-test
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DQOV_SANITIZE=ON -DQOV_REQUIRE_TESTS=ON >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	tools/web-build.sh $(SANBUILD) --test-driver
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: deps-fuzz
	CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_FUZZ=ON >/dev/null
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets

# A short run of every fuzz target over its seed corpus.
fuzz-smoke: fuzz
	tools/fuzz-smoke.sh $(FUZZBUILD)/fuzz $(FUZZ_SECONDS)

demo: all
	tools/demo.sh $(BUILD)

# The demo board online on this machine: telnet localhost $(PORT), and the
# browser page on http://localhost:$(WEB_PORT)/.
online: all
	tools/online.sh $(BUILD) --port $(PORT) --web-port $(WEB_PORT) $(if $(FRESH),--fresh)

bench: deps-bench all
	bench/run.sh $(BUILD)

# Stripped programs, manual pages, systemd units, a skeleton board and the
# batch examples under $(DESTDIR)$(PREFIX), and the browser page when make web
# has built it; uninstall removes what the last install put there.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --strip

# The browser page with its pinned terminal (run-time packages only) from the
# npm registry, in $(BUILD)/web.
web:
	tools/web-build.sh $(BUILD)

uninstall:
	tools/uninstall.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANBUILD) $(FUZZBUILD)
