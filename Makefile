# Top-level commands. `make run` plays, `make test` runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 660
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PLAY       ?= play
PREFIX     ?= /usr/local

# `make` alone builds; sub-makes (cmake --build) do not announce every directory they enter.
.DEFAULT_GOAL := build
MAKEFLAGS += --no-print-directory

# Debian packages that the build and the tests need (the window tests use SDL's offscreen video
# driver, part of libsdl2; the fonts come from console-setup-linux; the layer check is python3;
# .ci/check-format uses clang-format; the packaging test runs lintian on the .deb; online games use
# libmosquitto, their tests the mosquitto broker and a cluster of nats-server).
PACKAGES = g++ cmake make pkg-config libsdl2-dev zlib1g-dev libgtest-dev libgmock-dev \
           libbenchmark-dev console-setup-linux python3 clang-format desktop-file-utils appstream \
           dpkg-dev fakeroot lintian libmosquitto-dev mosquitto libssl-dev openssl nats-server

# The fuzz build's compiler and libFuzzer (`make fuzz` only; not part of `make test`).
FUZZ_PACKAGES = clang-14 libclang-rt-14-dev
FUZZ_TARGETS = number_file records_file key_script position save_marker game_file

# The browser build: Debian's Emscripten (its emcc finds its JavaScript modules, node-acorn among
# them, through NODE_PATH), and Debian's chromium with npm's puppeteer-core for its tests.
WEB        ?= build-web
PORT       ?= 8000
WEB_PACKAGES = emscripten node-acorn nodejs chromium python3 brotli
NODE_MODULES_DIR = /usr/share/nodejs
WEB_ENV    = NODE_PATH=$(NODE_MODULES_DIR)

# What the window's measuring scripts (bench/tools/window/) build and run with: an X server of
# their own, gcc for the shim and the key typer, X11 and its XTEST extension.
MEASURE_PACKAGES = xvfb gcc python3 libsdl2-dev libx11-dev libxtst-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps deps-fuzz deps-web deps-web-packages deps-npm deps-measure configure build test test-asan fuzz fuzz-run bench \
        bench-window run edit web serve-web serve-online serve-cluster test-web bench-web install install-built uninstall deb \
        clean

# The packages each deps target installs when they are missing.
PACKAGES_FOR_deps = $(PACKAGES)
PACKAGES_FOR_deps-fuzz = $(FUZZ_PACKAGES)
PACKAGES_FOR_deps-web-packages = $(WEB_PACKAGES)
PACKAGES_FOR_deps-npm = npm
PACKAGES_FOR_deps-measure = $(MEASURE_PACKAGES)
# Elsewhere than on Debian the packages are the system's business: cmake names what it misses.
deps deps-fuzz deps-web-packages deps-npm deps-measure:
	@if ! command -v dpkg-query >/dev/null; then echo "make $@: not a Debian system: install the packages yourself"; exit 0; fi; \
	missing=""; for p in $(PACKAGES_FOR_$@); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ -n "$(SUDO)" ] && ! command -v sudo >/dev/null; then \
	    echo "make $@: missing$$missing; run as root or install sudo"; exit 1; fi; \
	  echo "make $@: installing$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	else echo "make $@: all packages present"; fi

# npm comes with some builds of nodejs; Debian packages it on its own.
deps-web: deps-web-packages
	@command -v npm >/dev/null || $(MAKE) deps-npm
	@cd tests/web && [ node_modules/.package-lock.json -nt package-lock.json ] || \
	  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	@cd services/web/npm && [ node_modules/.package-lock.json -nt package-lock.json ] || \
	  npm ci --no-audit --no-fund --loglevel=error

# WERROR=ON makes every compiler warning an error (continuous integration sets it).
WERROR ?= OFF

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRF_WERROR=$(WERROR) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DRF_SANITIZE=ON -DRF_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp ctest --output-on-failure --no-tests=error -j $(JOBS)

# The fuzz targets, in their own build folder with clang, libFuzzer and the sanitizers.
fuzz: deps deps-fuzz
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DRF_FUZZ=ON >/dev/null
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

# Runs every fuzz target for FUZZ_SECONDS at once, one process each, from the seeds in
# fuzz/corpus/ (absolute paths: the targets work in a scratch folder of their own); new inputs go to $(BUILD_FUZZ)/corpus/, findings and logs to $(BUILD_FUZZ)/findings/.
fuzz-run: fuzz
	@mkdir -p $(BUILD_FUZZ)/findings
	@out=$(abspath $(BUILD_FUZZ)); pids=""; for t in $(FUZZ_TARGETS); do mkdir -p $$out/corpus/$$t; \
	  $$out/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$$out/findings/$$t- $$out/corpus/$$t $(CURDIR)/fuzz/corpus/$$t \
	    >$$out/findings/$$t.log 2>&1 & pids="$$pids $$!"; done; \
	status=0; for p in $$pids; do wait $$p || status=1; done; \
	for t in $(FUZZ_TARGETS); do echo "$$t: $$(grep -E '^#[0-9]+.*(DONE|cov)' $$out/findings/$$t.log | tail -1)"; done; \
	exit $$status

bench: build
	$(BUILD)/bin/rf_bench

# The window screen by screen under Xvfb (bench/tools/window/measure.sh), results in $(BUILD)/measure/;
# RF_MEASURE=intro measures only the intro, RF_MEASURE_RUNS=N times.
bench-window: build deps-measure
	sh bench/tools/window/measure.sh $(BUILD) $(BUILD)/measure

# Both programs fill the folder given with --data with every default data file it lacks, never
# replacing one (edited pictures and the records stay).
# They build only the program and the data files, not the tests.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target rumblefort rf_data
	@mkdir -p $(PLAY)
	cd $(PLAY) && $(abspath $(BUILD))/bin/rumblefort --data . $(ARGS)

edit: configure
	cmake --build $(BUILD) -j $(JOBS) --target pixsmith rf_data
	@mkdir -p $(PLAY)
	cd $(PLAY) && $(abspath $(BUILD))/bin/pixsmith --data . $(ARGS)

# The browser build takes the font and the data files from the native build.
web: build deps-web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB) -DCMAKE_BUILD_TYPE=Release -DRF_HOST_BUILD=$(abspath $(BUILD)) -DRF_WERROR=$(WERROR) >/dev/null
	$(WEB_ENV) cmake --build $(WEB) -j $(JOBS)

# Serves the site as a static host does (compressed copies, cache rules); see README.md.
serve-web:
	@[ -f $(WEB)/site/index.html ] || { echo "make serve-web: no $(WEB)/site/index.html; make web first"; exit 1; }
	exec python3 services/web/site/serve.py $(WEB)/site --port $(PORT)

# The broker of online games, in the foreground (Ctrl+C stops it): MQTT on ONLINE_PORT, WebSockets
# for the browser page on ONLINE_WS_PORT; with TLS_CERT and TLS_KEY (PEM files) also mqtts:// on
# ONLINE_MQTTS_PORT and wss:// on ONLINE_WSS_PORT. It prints how friends reach it.
ADDRESS           ?= 0.0.0.0
ONLINE_PORT       ?= 1883
ONLINE_WS_PORT    ?= 8083
ONLINE_MQTTS_PORT ?= 8883
ONLINE_WSS_PORT   ?= 8084
serve-online:
	@command -v /usr/sbin/mosquitto >/dev/null || { echo "make serve-online: no mosquitto; make deps installs it"; exit 1; }
	RUMBLEFORT_TLS_CERT="$(TLS_CERT)" RUMBLEFORT_TLS_KEY="$(TLS_KEY)" \
	  online/serve-online $(ADDRESS) $(ONLINE_PORT) $(ONLINE_WS_PORT) $(ONLINE_MQTTS_PORT) $(ONLINE_WSS_PORT)

# A cluster of three nats-server nodes on this machine, in the foreground (Ctrl+C stops all three;
# their stores in a temporary folder): MQTT on CLUSTER_PORT and the next two ports, WebSockets on
# CLUSTER_WS_PORT..+2, the routes between the nodes on CLUSTER_ROUTE_PORT..+2 of 127.0.0.1.
CLUSTER_ADDRESS    ?= 127.0.0.1
CLUSTER_PORT       ?= 1884
CLUSTER_WS_PORT    ?= 8084
CLUSTER_ROUTE_PORT ?= 6222
serve-cluster:
	online/cluster/serve-cluster $(CLUSTER_ADDRESS) $(CLUSTER_PORT) $(CLUSTER_WS_PORT) $(CLUSTER_ROUTE_PORT)

test-web: web
	sh tests/web/fetch-nginx.sh $(WEB)/nginx
	BUILD=$(BUILD) WEB=$(WEB) node tests/web/run.mjs

# What the browser build costs in chromium (processor time, main thread, a level-5 move): figures, not a test.
bench-web: web
	BUILD=$(BUILD) WEB=$(WEB) node tests/web/cpu_bench.mjs

# Installs under PREFIX (default /usr/local), below DESTDIR when it is given (packaging, tests).
# The default data files go to PREFIX/share/games/rumblefort, where no player writes: the player's
# own data folder ($XDG_DATA_HOME/rumblefort, ~/.local/share/rumblefort) may lie below PREFIX too,
# and the programs copy the defaults into it at their first start, never replacing a file, so an
# install, a second one over it (an upgrade) and `make uninstall` leave the player's files alone.
# What it installed (from cmake's own report, with DESTDIR, each file with its checksum) and the
# folders it made are listed in INSTALL_LISTS (the build folder unless told otherwise).
INSTALL_LISTS ?= $(BUILD)
install: build
	@$(MAKE) install-built

# The same for what is built already (the tests install the build this way).
install-built:
	@mkdir -p "$(INSTALL_LISTS)"
	@bash packaging/made-folders.sh before "$(DESTDIR)$(PREFIX)" > "$(INSTALL_LISTS)/folders-before.txt"
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip > "$(INSTALL_LISTS)/install-log.txt" || \
	  { cat "$(INSTALL_LISTS)/install-log.txt"; exit 1; }
	@cat "$(INSTALL_LISTS)/install-log.txt"
	@sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$(INSTALL_LISTS)/install-log.txt" > "$(INSTALL_LISTS)/installed-files.txt"
	@xargs -r -d '\n' sha256sum -- < "$(INSTALL_LISTS)/installed-files.txt" > "$(INSTALL_LISTS)/installed-sums.txt"
	@bash packaging/made-folders.sh made "$(INSTALL_LISTS)/folders-before.txt" "$(INSTALL_LISTS)/installed-files.txt" \
	  >> "$(INSTALL_LISTS)/installed-folders.txt"
	@rm "$(INSTALL_LISTS)/folders-before.txt" "$(INSTALL_LISTS)/install-log.txt"

# Removes what the last `make install` put there and nobody changed since (a changed file is
# named and kept), and the folders it made that are empty then; never the players' own data folders.
uninstall:
	@[ -f "$(INSTALL_LISTS)/installed-files.txt" ] || { echo "make uninstall: nothing installed from $(INSTALL_LISTS)"; exit 1; }
	@bash packaging/remove-installed.sh "$(INSTALL_LISTS)/installed-sums.txt"
	@[ ! -f "$(INSTALL_LISTS)/installed-folders.txt" ] || LC_ALL=C sort -ru "$(INSTALL_LISTS)/installed-folders.txt" | \
	  xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	rm -f "$(INSTALL_LISTS)/installed-files.txt" "$(INSTALL_LISTS)/installed-sums.txt" "$(INSTALL_LISTS)/installed-folders.txt"

# The Debian package, in $(BUILD)/package/.
deb: build
	cd $(BUILD) && cpack -G DEB
	@ls -l $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(WEB)
