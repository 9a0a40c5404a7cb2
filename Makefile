# Set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, places the starter files, starts Tagvane
#   make test   the same set-up plus the test tools, then every test
#   make bench  the same set-up plus the reference tools, then the speed and
#               memory targets, measured beside those tools (see README)
#   make deb    a Debian package, built the Debian way from a copy of the
#               sources, in $(BUILD_DIR)/deb
# Other builds, each in a folder of its own (see README):
#   make sanitize       every test built with AddressSanitizer and UndefinedBehaviorSanitizer
#   make test-portable  every test built without the x86-64 vector code
#   make test-arm64     the core and its tests built for 64-bit ARM, run under qemu
#
# APP_DIR is the program folder: the executable, links.txt and language.txt
# live there. It is outside the build tree, so cleaning or rebuilding never
# touches your bookmarks. DATA_HOME is where the desktop looks for the menu
# entries and icons of the user's own programs.

APP_DIR ?= $(HOME)/Tagvane
DATA_HOME ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)
# Recipes read both from the environment, so that a folder name with spaces
# or quotes reaches the shell as one word.
export APP_DIR DATA_HOME
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

RUN_PACKAGES = cmake g++ make dpkg-dev ninja-build ccache pkg-config libjpeg62-turbo-dev libpng-dev libssl-dev qt6-base-dev qt6-image-formats-plugins libqt6svg6 fonts-dejavu-core libgl-dev xdg-utils
TEST_PACKAGES = xvfb xauth xclip xdotool x11-utils dbus openbox imagemagick desktop-file-utils libglib2.0-bin \
  sway xwayland wl-clipboard wtype grim fuse3 python3-fusepy
# Building the Debian package, and the checks `make test` runs on it.
DEB_PACKAGES = build-essential dpkg-dev debhelper lintian appstream man-db desktop-file-utils
# The standard tools the benchmarks measure the program against.
BENCH_PACKAGES = ripgrep libvips-tools coreutils
# Generated benchmark data (about 1.3 GB), made once and reused.
BENCH_DATA ?= $(BUILD_DIR)/bench-data
SANITIZE_DIR ?= build-sanitize
PORTABLE_DIR ?= build-portable
ARM64_DIR ?= build-arm64
# The cross compiler, the emulator, and Qt and OpenSSL built for arm64,
# from Debian's arm64 architecture beside the machine's own.
ARM64_PACKAGES = g++-aarch64-linux-gnu qemu-user qt6-base-dev:arm64 libssl-dev:arm64

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Configures a build folder with Ninja when it is installed (the set-up
# installs it), which keeps both cores busy to the end of a build; a folder
# keeps the generator it was first made with.
CONFIGURE = CMAKE_GENERATOR="$${CMAKE_GENERATOR:-$$(command -v ninja >/dev/null && echo Ninja || echo 'Unix Makefiles')}" \
  cmake -S .

# The main build folder, built the default way, is compiled with the
# package's flags (debian/buildflags.mk), asked of dpkg-buildflags when the
# recipe runs (the set-up installs it): the package's build then finds every
# object of the program in the compiler cache, which hashes paths inside the
# source tree relative to it. Debian's flags take the place of those of the
# build type, as in the package's build.
include debian/buildflags.mk
ifeq ($(BUILD_TYPE),RelWithDebInfo)
CONFIGURE_BUILD = $(CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO= \
  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)"
else
CONFIGURE_BUILD = $(CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
endif

# Installs those of the packages named that are missing; another install
# running on the machine is waited for.
define install_missing
@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
if [ -n "$$missing" ]; then \
  echo "Installing: $$missing"; \
  $(SUDO) apt-get -o DPkg::Lock::Timeout=600 update -qq && \
  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $$missing; \
fi
endef

.PHONY: run test build install install-menu deps test-deps bench-deps arm64-deps deb-deps screenshot bench deb \
  sanitize test-portable test-arm64 clean

run: deps install
	@if [ -z "$$DISPLAY" ]; then \
	  echo "Tagvane needs a graphical display, and none was found; to run it without one, use: xvfb-run -a make run"; \
	  exit 1; \
	fi
	cd "$$APP_DIR" && QT_QPA_PLATFORM=xcb ./tagvane

test: deps test-deps build deb
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

deps:
	$(call install_missing,$(RUN_PACKAGES))

test-deps:
	$(call install_missing,$(TEST_PACKAGES))

deb-deps:
	$(call install_missing,$(DEB_PACKAGES))

bench-deps:
	$(call install_missing,$(BENCH_PACKAGES))

arm64-deps:
	@dpkg --print-foreign-architectures | grep -qx arm64 || { \
	  echo "Adding the arm64 architecture"; \
	  $(SUDO) dpkg --add-architecture arm64 && $(SUDO) apt-get -o DPkg::Lock::Timeout=600 update -qq; }
	$(call install_missing,$(ARM64_PACKAGES))

build:
	$(CONFIGURE_BUILD)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The starter files go in only where none exist: never over the user's own.
install: build install-menu
	mkdir -p "$$APP_DIR"
	install -m 755 $(BUILD_DIR)/tagvane "$$APP_DIR/tagvane"
	[ -e "$$APP_DIR/links.txt" ] || cp data/links.txt "$$APP_DIR/links.txt"
	[ -e "$$APP_DIR/language.txt" ] || cp data/language.txt "$$APP_DIR/language.txt"

# Tagvane in the desktop's application menu, with its own icon, starting the
# program installed in APP_DIR.
install-menu:
	mkdir -p "$$DATA_HOME/applications" "$$DATA_HOME/icons/hicolor/scalable/apps"
	install -m 644 data/tagvane.svg "$$DATA_HOME/icons/hicolor/scalable/apps/tagvane.svg"
	bash tools/desktop-entry.sh data/tagvane.desktop.in "$$APP_DIR/tagvane" >"$$DATA_HOME/applications/tagvane.desktop.new"
	mv -f "$$DATA_HOME/applications/tagvane.desktop.new" "$$DATA_HOME/applications/tagvane.desktop"

# Starts Tagvane under Xvfb with the starter files and saves what it shows.
screenshot: deps test-deps build
	bash tools/screenshot.sh $(BUILD_DIR)/tagvane docs/screenshot.png

# Builds as `make build` does (optimised, with debug information), then
# measures: the suite of targets, then the import and export of bookmark
# files, then the link check against a local server, then the real window
# under Xvfb, measured from outside as a person meets it. The other bench_*
# programs time single areas and run by hand.
bench: deps test-deps bench-deps
	$(CONFIGURE_BUILD)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_suite bench_transfer bench_links tagvane
	@status=0; \
	$(BUILD_DIR)/bench/bench_suite "$(BENCH_DATA)" "$(CURDIR)" || status=1; \
	$(BUILD_DIR)/bench/bench_transfer || status=1; \
	$(BUILD_DIR)/bench/bench_links $(BUILD_DIR)/tagvane || status=1; \
	bash bench/window_bench.sh $(BUILD_DIR)/tagvane "$(BENCH_DATA)/links-1m.txt" "$(CURDIR)" || status=1; \
	exit $$status

# The package is built from a copy of the sources (those git follows and the
# new ones it does not ignore), so that the work tree stays as it is and the
# .deb lands in $(BUILD_DIR)/deb; tests/e2e/debian_package.sh checks it.
# The package's build runs with a home of its own; the compiler cache, when
# there is one, is the user's, so that a second package build compiles little.
deb: deps deb-deps
	rm -rf $(BUILD_DIR)/deb
	mkdir -p $(BUILD_DIR)/deb/tagvane
	git ls-files -z --cached --others --exclude-standard | \
	  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C $(BUILD_DIR)/deb/tagvane
	cd $(BUILD_DIR)/deb/tagvane && CCACHE_DIR="$$(ccache -k cache_dir 2>/dev/null)" \
	  dpkg-buildpackage -b -us -uc -j$(JOBS) >../build.log 2>&1 || \
	  { tail -40 ../build.log; exit 1; }
	@ls $(BUILD_DIR)/deb/*.deb

# Every test, the end-to-end ones included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report ends its test with a failure. The
# tests carry the sanitizers' settings themselves (tests/CMakeLists.txt), so
# ctest run by hand in the folder checks the same.
sanitize: deps test-deps
	$(CONFIGURE) -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTAGVANE_SANITIZE=address,undefined
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Every test with the portable forms alone (no x86-64 vector code), as
# other architectures build them.
test-portable: deps test-deps
	$(CONFIGURE) -B $(PORTABLE_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTAGVANE_VECTOR_PATHS=OFF
	cmake --build $(PORTABLE_DIR) -j $(JOBS)
	cd $(PORTABLE_DIR) && ctest --output-on-failure -j $(JOBS)

# The core library and its tests cross-built for 64-bit ARM and run under
# qemu-user. Adds Debian's arm64 architecture to the machine's packages.
test-arm64: arm64-deps
	$(CONFIGURE) -B $(ARM64_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTAGVANE_CORE_ONLY=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/arm64-linux.cmake
	cmake --build $(ARM64_DIR) -j $(JOBS)
	cd $(ARM64_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(PORTABLE_DIR) $(ARM64_DIR)
