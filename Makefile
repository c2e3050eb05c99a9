# Vikorel: every command a developer or CI needs, over CMake.
#   make run    installs what is missing, builds, opens the window
#   make test   installs what is missing, builds, runs every test
#   make help   lists every target, from the "## " note on its line
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
FUZZ_SECONDS ?= 60

# The Debian packages, by names that Debian 12 and 13 both have
# (libclang-rt-dev follows the default clang): what building and running
# needs, what only the tests and the package check need, and what only the
# start-up benchmark needs. What building needs is debian/control's
# Build-Depends, the one list of it; a checkout's own build adds the
# compiler, clang and its runtime for the fuzzer, the benchmarks' library,
# Wayland's platform plugin and what the start-up benchmark's driver links.
# The screen reader's settings service wants a session bus: dbus-x11 gives
# it one without dbus-user-session, which would change how the machine's own
# sessions get their bus and, where systemd is missing (a container),
# install it.
BUILD_PACKAGES := $(shell tools/build-depends.sh) \
	g++ clang libclang-rt-dev libbenchmark-dev qt6-wayland pkgconf libxcb-damage0-dev
# What the desktop's own tests need: the window's look and the screen
# reader. The window's look is measured under openbox on every release;
# where Debian has Qt 6's Breeze and KDE's platform theme (from Debian 13
# on), also under KWin, in Breeze, and in GTK's themes as Qt reads them;
# and there, with Qt's fractional scaling, under the Wayland compositors
# of Plasma, GNOME and weston, read through AT-SPI by pytest.
CODENAME := $(shell . /etc/os-release 2>/dev/null && echo $$VERSION_CODENAME)
DESKTOP_TEST_PACKAGES := xvfb xdotool xclip x11-xkb-utils at-spi2-core \
	orca speech-dispatcher speech-dispatcher-espeak-ng libao4 libglib2.0-bin dbus-daemon dbus-x11 procps \
	python3 openbox x11-utils x11-xserver-utils \
	python3-pytest python3-pyatspi \
	$(if $(filter bookworm,$(CODENAME)),,kde-style-breeze plasma-integration kwin-x11 qt6-gtk-platformtheme \
		qt6-wayland kwin-wayland kwin-style-breeze gnome-shell mutter-common-bin weston)
TEST_PACKAGES := $(DESKTOP_TEST_PACKAGES) weston \
	dpkg-dev file desktop-file-utils appstream binutils \
	build-essential debhelper git lintian devscripts
BENCH_PACKAGES := valgrind
# CI's rule (CI=true: a test whose tool is missing fails) reaches the roots.
SUDO := $(if $(filter 0,$(shell id -u)),,sudo --preserve-env=CI)
# The Windows downloads' signing settings (docs/windows.md), which sudo
# would drop: kept for the steps that sign.
comma := ,
SUDO_SIGNING := $(if $(SUDO),sudo --preserve-env=CI$(comma)VIKOREL_SIGN_PKCS12$(comma)VIKOREL_SIGN_PASSWORD$(comma)VIKOREL_SIGN_TIMESTAMP_URL)

.PHONY: help release release-rehearsal lint format deps build-deps test-deps test-desktop test-desktop-deps test-debian13-desktop test-downloads bench-deps configure build run test test-debian13 test-debian-testing windows test-windows windows-reproducible test-windows-signing package package-clean-roots fuzz bench bench-paste bench-paste-instructions bench-startup screenshot clean

help: ## lists these targets
	@awk -F ':[^#]*## ' '/^[a-z][a-z0-9-]*:[^#]*## / { printf "make %-26s %s\n", $$1, $$2 }' $(firstword $(MAKEFILE_LIST))

# Each set installs after the build tools: apt takes one install at a time.
deps: build-deps test-deps bench-deps ## installs every Debian package the targets below need, and nothing else

build-deps:
	@tools/install-packages.sh $(BUILD_PACKAGES)

test-deps: build-deps
	@tools/install-packages.sh $(TEST_PACKAGES)

# What test-deps would install, downloaded ahead (no install, no lock).
test-downloads: build-deps
	@tools/install-packages.sh --download-only $(TEST_PACKAGES)

bench-deps: build-deps
	@tools/install-packages.sh $(BENCH_PACKAGES)

# Warnings are errors for our own builds; a plain cmake leaves them warnings.
# Debug information is line tables only (-g1): backtraces and callgrind's
# figures per line need no more, and the full kind, for every Qt template a
# test uses, nearly doubles the time a test takes to compile.
CMAKE_OPTIONS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVIKOREL_WERROR=ON \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
configure: build-deps
	cmake -S . -B $(BUILD) $(CMAKE_OPTIONS)

build: configure ## builds the program, the tests and the benchmarks
	cmake --build $(BUILD)

# Only the program: the tests and benchmarks are built by make test.
run: configure ## installs what is missing, builds, opens the window
	cmake --build $(BUILD) --target vikorel
	./$(BUILD)/vikorel

# On a fresh machine the test tools download while the program builds, then
# install. The build and apt's install, both busy on the processor, take
# longer side by side than one after the other. tools/test.sh runs the
# calculation's tests first, then the window's and the scripts', then the
# desktop's, two at a time (the package check's build, which yields, beside
# the tests that mostly wait for a display or a screen reader), and names
# what failed or was skipped, and why, at the end. T=REGEX runs only the
# tests whose ctest name matches (make test T=SpinEdit), built first.
T ?=
test: ## installs what is missing, builds, runs every test (T=REGEX: those it matches)
	$(MAKE) --no-print-directory -j2 build test-downloads
	$(MAKE) --no-print-directory test-deps
	tools/test.sh $(BUILD) $(if $(T),'$(T)')

# Only the tests of what a desktop shows and speaks of the window: its look
# on pixels in every installed style, scheme and scale, the screen reader,
# the window under Wayland's compositors at fractional scales, and the
# style's and the screen reader's window tests; with only what they need
# installed and built. CI runs it in a Debian 13 root
# (test-debian13-desktop), where Qt 6.8, Breeze, KWin, GNOME Shell and
# Orca 48 are.
# A build folder of its own, which leaves out the benchmarks.
DESKTOP_BUILD ?= $(BUILD)-desktop
DESKTOP_TESTS := ^(look|screen_reader|display_isolation|wayland_scales|FormStyleTest|ScreenReaderTest)$$
test-desktop-deps:
	@tools/install-packages.sh $(shell tools/build-depends.sh) g++ $(DESKTOP_TEST_PACKAGES)

test-desktop: test-desktop-deps ## only the look, screen-reader, Wayland and isolation tests
	cmake -S . -B $(DESKTOP_BUILD) $(CMAKE_OPTIONS) -DVIKOREL_BENCH=OFF
	cmake --build $(DESKTOP_BUILD) --target vikorel look_probe subreaper FormStyleTest ScreenReaderTest
	tools/test.sh $(DESKTOP_BUILD) '$(DESKTOP_TESTS)'

test-debian13-desktop: ## test-desktop in a Debian 13 root, as CI runs it
	$(SUDO) tests/debian13/run.sh . trixie desktop

# `make test` in a clean Debian 13 root made by debootstrap, on a clean clone
# of the tree as it is, uncommitted changes to tracked files included. Takes
# minutes; not part of `make test`.
test-debian13: ## make test in a clean Debian 13 root
	$(SUDO) tests/debian13/run.sh .

# The same in a clean root of Debian testing ("forky"): the next Qt, compiler
# and CMake. make test there builds the package and runs lintian on it, too.
test-debian-testing: ## make test in a clean root of Debian testing
	$(SUDO) tests/debian13/run.sh . forky

# Vikorel for Windows, cross-built in a clean Debian 13 root with MinGW-w64
# against a static Qt built once from Debian's qtbase source (kept in
# /var/tmp/vikorel-qt-mingw): build/windows/ gets vikorel.exe, the portable
# zip and the installer. test-windows runs every Windows test under Wine, or
# those that ctest's arguments choose: make test-windows CTEST_ARGS='-R upgrade'.
# CI runs test-windows after test; the first run builds Qt (about 30 minutes).
windows: ## the Windows downloads, cross-built in a Debian 13 root
	$(SUDO_SIGNING) windows/run.sh build .

test-windows: ## the Windows build and its tests under Wine
	$(SUDO) windows/run.sh test . $(CTEST_ARGS)

# The Windows downloads built twice, from clones of the last commit at two
# paths, one after the other, and compared byte for byte; diffoscope reports
# where they differ (build/windows/reproducible). About 6 minutes with Qt cached.
windows-reproducible: ## the Windows downloads built twice and compared
	$(SUDO) windows/run.sh reproducible .

# make windows as a maintainer signs with it, in a scratch clone: a
# throwaway certificate and a time-stamp server of the test's own; every
# download's signature and time stamp verified.
test-windows-signing: ## make windows signed and time-stamped, as a maintainer starts it
	$(SUDO) tests/release/windows-signing.sh .

# A release from a fresh clone of its tag (docs/releasing.md): the Windows
# downloads, the Debian package, the source tarball, an SBOM for each, and
# SHA256SUMS, signed when VIKOREL_GPG_KEY names an OpenPGP key. TAG defaults
# to the tag of the checked-out commit. Output: build/release/vikorel-VERSION.
release: ## a release from a fresh clone of its tag (TAG=)
	@tools/install-packages.sh gnupg dpkg-dev
	$(SUDO_SIGNING) env $(if $(VIKOREL_GPG_KEY),VIKOREL_GPG_KEY="$(VIKOREL_GPG_KEY)") $(if $(GNUPGHOME),GNUPGHOME="$(GNUPGHOME)") \
		tools/release/release.sh . $(TAG)

# The next release rehearsed in a scratch clone: its version, NEWS and
# changelog entries, a tag, make release with a throwaway key, and every
# artefact checked for the new version. CI runs it after test-windows.
release-rehearsal: ## the next release rehearsed in a scratch clone
	@tools/install-packages.sh gnupg dpkg-dev
	$(SUDO) tools/release/rehearsal.sh .

# The Debian source and binary packages: the source tarball of the tree as
# it is (tools/source-tarball.sh: the upstream tarball; uncommitted changes
# to tracked files included) unpacked in $(BUILD)/package, with debian/ of
# the same commit added. dpkg-buildpackage writes into that tree and puts
# the packages beside it, so the checkout and its parent stay clean.
#   sudo apt install ./$(BUILD)/package/vikorel_*_amd64.deb
package: test-deps ## the Debian source and binary packages, in build/package
	rm -rf $(BUILD)/package
	commit=$$(bash -c 'source tools/lib/checkout.sh && working_tree_commit .') && \
		bash -c 'source tools/lib/checkout.sh && says_what_is_built . '"$$commit" && \
		tools/source-tarball.sh $(BUILD)/package "$$commit" >/dev/null && \
		tar -xf $(BUILD)/package/vikorel_*.orig.tar.xz -C $(BUILD)/package && \
		git archive "$$commit" debian | tar -x -C $(BUILD)/package/vikorel-*/
	cd $(BUILD)/package/vikorel-*/ && dpkg-buildpackage -us -uc

# The package built in clean Debian 12 and 13 roots, twice each at two paths
# (the packages must be identical), checked by lintian and hardening-check
# there, tested installed with autopkgtest, and by piuparts: install, purge,
# and an upgrade from an earlier version built from the same source. Takes
# many minutes.
package-clean-roots: ## the package built and checked in clean Debian 12 and 13 roots
	$(SUDO) tests/package/clean-roots.sh .

# Every file the project writes, tracked or new: shellcheck and flake8, and
# the formatters' checks (clang-format, black, cmake-format). A failure
# says which and how to mend it; make format rewrites what the formatters
# can.
LINT_PACKAGES := shellcheck clang-format flake8 black cmake-format
lint: ## shellcheck, flake8 and the formatters' checks over the project's files
	@tools/install-packages.sh $(LINT_PACKAGES)
	tools/lint.sh

format: ## formats the C++, Python and CMake files, then lints
	@tools/install-packages.sh $(LINT_PACKAGES)
	tools/lint.sh --fix

# The weekday fuzzer for FUZZ_SECONDS, keeping its corpus between runs.
fuzz: build ## the weekday fuzzer for FUZZ_SECONDS
	mkdir -p $(BUILD)/fuzz-corpus
	./$(BUILD)/tests/fuzz/weekday_fuzz -max_total_time=$(FUZZ_SECONDS) $(BUILD)/fuzz-corpus

bench: build ## the calculation's and the arrows' benchmarks
	./$(BUILD)/bench/weekday_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/arrow_rhythm

# A long paste into each control of the real window: 100 kB, 1 MB and 10 MB.
bench-paste: build ## long pastes into each control of the real window
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/paste_bench 100 1000 10000 2>/dev/null

# The instructions (callgrind, which repeat where times do not) that a 1 MB
# word pasted into the info box takes, in TMemo::insertFromMimeData and all
# it calls. About two minutes.
bench-paste-instructions: build bench-deps ## the instructions a 1 MB paste into the info box takes
	QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=$(BUILD)/paste.callgrind \
		./$(BUILD)/bench/paste_bench --only=info 1000 >/dev/null 2>&1
	callgrind_annotate --inclusive=yes $(BUILD)/paste.callgrind | grep -m1 'TMemo::insertFromMimeData'

bench-startup: build bench-deps ## start-up against a bare and a stock Qt window
	bench/startup.sh $(BUILD) 30 5

# The real window, rendered offscreen, for the README.
screenshot: build ## the real window, rendered to docs/screenshot.png
	mkdir -p docs
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/window_screenshot docs/screenshot.png

clean: ## removes the build folders
	rm -rf $(BUILD) $(DESKTOP_BUILD)
