# Everything a fresh Debian machine needs, as root: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local

DEB_PACKAGES := cmake g++ make pkg-config \
	qt6-base-dev qt6-serialport-dev qt6-serialbus-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev \
	libsimpleini-dev libgtest-dev googletest xvfb xauth \
	help2man dpkg-dev file desktop-file-utils appstream lintian

.PHONY: all deps build test run clean bench install package lintian

all: build

# Installs only what is missing, non-interactively; `apt-get update` runs once, and only when needed.
deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" != 0 ]; then echo "missing packages:$$missing (run as root to install)"; exit 1; fi; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -q && apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	scripts/run-demo $(BUILD_DIR)/bin

bench: build
	$(BUILD_DIR)/bin/link_latency
	$(BUILD_DIR)/bin/param_read

# The programs, menu entry, icon, software-centre description, manual pages and
# bash completion under PREFIX (DESTDIR stages them elsewhere).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package, written into $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

lintian: package
	lintian --fail-on error --info "$$(ls -t $(BUILD_DIR)/tessel-suite_*.deb | head -n 1)"

clean:
	rm -rf $(BUILD_DIR)
