# Set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, places the starter files, starts Tagvane
#   make test   the same set-up plus the test tools, then every test
#   make bench  the same set-up plus the reference tools, then the speed and
#               memory targets, measured beside those tools (see README)
#
# APP_DIR is the program folder: the executable, links.txt and language.txt
# live there. It is outside the build tree, so cleaning or rebuilding never
# touches your bookmarks.

APP_DIR ?= $(HOME)/Tagvane
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

RUN_PACKAGES = cmake g++ make qt6-base-dev qt6-image-formats-plugins fonts-dejavu-core libgl-dev xdg-utils
TEST_PACKAGES = xvfb xauth xclip xdotool x11-utils dbus openbox imagemagick
# The standard tools the benchmarks measure the program against.
BENCH_PACKAGES = ripgrep libvips-tools coreutils
# Generated benchmark data (about 1.3 GB), made once and reused.
BENCH_DATA ?= $(BUILD_DIR)/bench-data

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test build install deps test-deps bench-deps screenshot bench clean

run: deps install
	@if [ -z "$$DISPLAY" ]; then \
	  echo "Tagvane needs a graphical display, and none was found; to run it without one, use: xvfb-run -a make run"; \
	  exit 1; \
	fi
	cd "$(APP_DIR)" && QT_QPA_PLATFORM=xcb ./tagvane

test: deps test-deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

deps:
	@missing=$$(for p in $(RUN_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

test-deps:
	@missing=$$(for p in $(TEST_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

bench-deps:
	@missing=$$(for p in $(BENCH_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The starter files go in only where none exist: never over the user's own.
install: build
	mkdir -p "$(APP_DIR)"
	install -m 755 $(BUILD_DIR)/tagvane "$(APP_DIR)/tagvane"
	[ -e "$(APP_DIR)/links.txt" ] || cp data/links.txt "$(APP_DIR)/links.txt"
	[ -e "$(APP_DIR)/language.txt" ] || cp data/language.txt "$(APP_DIR)/language.txt"

# Starts Tagvane under Xvfb with the starter files and saves what it shows.
screenshot: deps test-deps build
	bash tools/screenshot.sh $(BUILD_DIR)/tagvane docs/screenshot.png

# Builds as `make build` does (optimised, with debug information), then
# measures; the other bench_* programs time single areas and run by hand.
bench: deps bench-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_suite
	$(BUILD_DIR)/bench/bench_suite "$(BENCH_DATA)" "$(CURDIR)"

clean:
	rm -rf $(BUILD_DIR)
