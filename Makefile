# SPDX-License-Identifier: GPL-2.0-or-later
# make run   - install what is missing, build the game and its data, start it
# make test  - the same set-up, then every test (also under AddressSanitizer + UBSan), one line
#              a suite and the failures in full
# make bench - the benchmarks
# make fuzz  - the fuzz targets, each for FUZZ_SECONDS (default 60)
# make web   - the browser build, a static site in build-web/
# make windows - the Windows build: build-windows/kuvo-VERSION-win64.zip and the installer
# make serve - the same, served on http://127.0.0.1:$(SERVE_PORT)/ (default 8000)
# make floors - the game measured side by side with its floor programs
# make mutants - the tests run against a list of small faults (tests/mutants/faults.txt)
# make install [PREFIX=/usr/local] [DESTDIR=...] - build for PREFIX in $(INSTALL_BUILD), install
#              there
# make uninstall - remove what the last install put in place, and the folders it made
# make deb   - the Debian package, built for /usr in $(DEB_BUILD)

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DKUVO_WERROR=ON
endif

PREFIX     ?= /usr/local
INSTALL_BUILD ?= build-install
DEB_BUILD  ?= build-deb
SERVE_PORT ?= 8000

.PHONY: run test build deps bench fuzz floors mutants clean format web serve install uninstall deb \
        windows

deps:
	@scripts/install-deps.sh

# The build's lines for targets already up to date are left out.
QUIET_BUILD = | sed "/Built target/d"

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	@bash -o pipefail -c 'cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory $(QUIET_BUILD)'

# Only the game, the tools that make its data, and the data: a build with nothing to do prints
# next to nothing.
run: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	@bash -o pipefail -c 'cmake --build $(BUILD) --target kuvo_run -j $(JOBS) -- --no-print-directory $(QUIET_BUILD)'
	cd $(BUILD)/bin && ./kuvo

# One line a test suite, then each failure in full.
test: build
	@scripts/run-tests.py $(BUILD) $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKUVO_SANITIZE=ON -DKUVO_BENCH=OFF $(CMAKE_FLAGS)
	@bash -o pipefail -c 'cmake --build $(ASAN_BUILD) -j $(JOBS) -- --no-print-directory $(QUIET_BUILD)'
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  scripts/run-tests.py $(ASAN_BUILD) $(JOBS) -LE e2e

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: deps
	scripts/fuzz.sh $(or $(FUZZ_SECONDS),60)

web: build
	scripts/build-web.sh $(BUILD) build-web

# Cross-built with MinGW-w64; the data files and icons come from the native tree, of which
# only the game, its data and the icons are built.
windows: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	@bash -o pipefail -c 'cmake --build $(BUILD) --target kuvo_run kuvo_icons kuvo_help_glyphs -j $(JOBS) -- --no-print-directory $(QUIET_BUILD)'
	JOBS=$(JOBS) scripts/build-windows.sh $(BUILD) build-windows

serve: web
	node web/serve.js build-web $(SERVE_PORT)

floors: build
	python3 bench/scripts/floors.py --build $(BUILD)

mutants: deps
	scripts/mutants.py --copies $(or $(MUTANT_COPIES),2) --jobs $(JOBS)

# What is installed, without the tests and benchmarks.
build_installed = @bash -o pipefail -c \
  'cmake --build $(1) --target kuvo_installed -j $(JOBS) -- --no-print-directory $(QUIET_BUILD)'

# The install prefix is built in (the game looks for its data there), so it is a configure-time
# setting: the install has a tree of its own, and build/ keeps the prefix it was made with.
install: deps
	cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DKUVO_SKIP=tests -DKUVO_BENCH=OFF $(CMAKE_FLAGS)
	$(call build_installed,$(INSTALL_BUILD))
	DESTDIR="$(DESTDIR)" scripts/install-tree.sh install $(INSTALL_BUILD) $(INSTALL_BUILD)

# What the last install put in place, and the folders it made for it once they are empty.
uninstall:
	scripts/install-tree.sh uninstall $(INSTALL_BUILD)

# Built with Debian's hardening flags and without the tests, for /usr with the programs in
# /usr/games as Debian has games, then packed by CPack (which then builds nothing more).
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_INSTALL_BINDIR=games \
	  -DKUVO_DEB_LAYOUT=ON -DKUVO_SKIP=tests -DKUVO_BENCH=OFF \
	  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" $(CMAKE_FLAGS)
	$(call build_installed,$(DEB_BUILD))
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/kuvo_*.deb

format:
	find common platform screen text windows music game tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEB_BUILD) $(INSTALL_BUILD) build-fuzz build-tsan build-web build-web.work \
	  build-mutants build-windows
