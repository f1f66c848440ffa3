# Everything a fresh Debian machine needs, as root: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local

DEB_PACKAGES := cmake g++ make pkg-config \
	qt6-base-dev qt6-serialport-dev qt6-serialbus-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n \
	libsimpleini-dev libgtest-dev googletest xvfb xauth poppler-utils openssl \
	python3-pymodbus python3-serial python3-serial-asyncio socat mbpoll libmodbus-dev \
	help2man dpkg-dev file desktop-file-utils appstream lintian

.PHONY: all deps build test run clean bench fuzz check-asan install package lintian

# Fuzzing needs clang with libFuzzer; the ordinary build and CI do not.
FUZZ_PACKAGES := clang
FUZZ_DIR ?= build-fuzz
SECONDS ?= 60
ASAN_DIR ?= build-asan
ASAN_GUI ?= ON
ASAN_TESTS ?=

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

# Every fuzz target for SECONDS seconds. New inputs go to $(FUZZ_DIR)/corpus,
# failures to $(FUZZ_DIR)/crashes; copy a failing input into tests/fuzz/found/<target>
# so the ordinary test run replays it from then on.
fuzz:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(DEB_PACKAGES) $(FUZZ_PACKAGES)"
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@mkdir -p $(FUZZ_DIR)/crashes; status=0; \
	for t in $(FUZZ_DIR)/fuzz/fuzz_*; do \
	  name=$$(basename $$t); short=$${name#fuzz_}; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$short; \
	  echo "== $$short"; \
	  $$t -max_total_time=$(SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$short- \
	    $(FUZZ_DIR)/corpus/$$short tests/fuzz/corpus/$$short 2>&1 \
	    | grep -E "stat::number_of_executed_units|ERROR|property failed|Test unit written|SUMMARY" || true; \
	  ls $(FUZZ_DIR)/crashes/$$short-* >/dev/null 2>&1 && status=1; \
	done; exit $$status

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (ASAN_GUI=OFF ASAN_TESTS="-R ..." for a part of it).
check-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DTESSEL_SANITIZE=ON -DTESSEL_GUI=$(ASAN_GUI)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) $(ASAN_TESTS)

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
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(ASAN_DIR)
