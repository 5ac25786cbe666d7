# Top-level commands. `make run` plays, `make test` runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PLAY       ?= play
PREFIX     ?= /usr/local

# `make` alone builds; sub-makes (cmake --build) do not announce every directory they enter.
.DEFAULT_GOAL := build
MAKEFLAGS += --no-print-directory

# Debian packages that the build and the tests need (the window tests use SDL's offscreen video
# driver, part of libsdl2; the fonts come from console-setup-linux).
PACKAGES = g++ cmake make pkg-config libsdl2-dev zlib1g-dev libgtest-dev libgmock-dev \
           libbenchmark-dev console-setup-linux desktop-file-utils appstream dpkg-dev fakeroot

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build test test-asan bench run edit seed-play install uninstall deb clean

deps:
	@command -v dpkg-query >/dev/null || { echo "make deps: needs a Debian system (dpkg, apt-get)"; exit 1; }
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ -n "$(SUDO)" ] && ! command -v sudo >/dev/null; then \
	    echo "make deps: missing$$missing; run as root or install sudo"; exit 1; fi; \
	  echo "make deps: installing$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	else echo "make deps: all packages present"; fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DRF_SANITIZE=ON >/dev/null
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build
	$(BUILD)/bin/rf_bench

# Copies every data file that play/ lacks; never overwrites (edited pictures and records stay).
seed-play: build
	@mkdir -p $(PLAY)
	@for f in $(BUILD)/data/*; do [ -e "$$f" ] || continue; \
	  n=$$(basename $$f); [ -e "$(PLAY)/$$n" ] || cp "$$f" "$(PLAY)/$$n"; done

run: seed-play
	cd $(PLAY) && $(abspath $(BUILD))/bin/rumblefort $(ARGS)

edit: seed-play
	cd $(PLAY) && $(abspath $(BUILD))/bin/pixsmith $(ARGS)

# Installs under PREFIX (default /usr/local), below DESTDIR when it is given (packaging, tests).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what the last `make install` put there (the list it wrote), never the players' folders.
uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "make uninstall: nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -f < $(BUILD)/install_manifest.txt

# The Debian package, in $(BUILD)/package/.
deb: build
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
