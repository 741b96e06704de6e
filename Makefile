# make run      builds the program and starts it in this terminal
# make test     builds everything and runs every test (and the unit tests once more under
#               AddressSanitizer and UndefinedBehaviorSanitizer)
# make install  installs into PREFIX (default /usr/local), under DESTDIR when given
# make package  builds the Debian package into PACKAGE_DIR (default build/package)
# make fuzz     runs each fuzzer for FUZZ_SECONDS (default 60) under the sanitizers
# make test-arm64  cross-builds for 64-bit ARM and runs the unit and in-process tests under
#               qemu-aarch64, and compares a scripted run with the native one
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PACKAGE_DIR ?= $(BUILD)/package
ARM64_BUILD ?= build-arm64
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# The package builds, also those the tests make, run this many jobs.
export JOBS

# What building and running the program needs; the tests and the package need more.
BUILD_PACKAGES = cmake g++ make pkgconf libcups2-dev libncurses-dev
TEST_LIBRARY_PACKAGES = libgtest-dev libvterm-dev
PACKAGE_PACKAGES = $(BUILD_PACKAGES) debhelper dpkg-dev
TEST_PACKAGES = $(PACKAGE_PACKAGES) $(TEST_LIBRARY_PACKAGES) cups cups-client cups-bsd cups-daemon \
  cups-filters cups-ipp-utils poppler-utils ghostscript dbus-daemon fonts-dejavu-core zlib1g-dev \
  man-db locales valgrind lintian devscripts ncurses-term printer-driver-cups-pdf strace
FUZZ_PACKAGES = $(BUILD_PACKAGES) $(TEST_LIBRARY_PACKAGES) zlib1g-dev clang libclang-rt-14-dev
ARM64_PACKAGES = g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libcups2-dev:arm64 libvterm-dev:arm64 \
  libncurses-dev:arm64 zlib1g-dev:arm64

# A build folder is configured once: without the tests for the program alone, and with them
# as soon as make test needs them (the program's objects stay as they are).
CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo
WITH_TESTS = grep -qs '^BUILD_TESTING:BOOL=ON$$'

.PHONY: run test program build deps test-deps package-deps install package fuzz clean

run: deps program
	@./$(BUILD)/src/tallycraftwork || test $$? -eq 1  # a refusal (too small a terminal) has said why

program:
	@test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) -B $(BUILD) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target tallycraftwork

build:
	@$(WITH_TESTS) $(BUILD)/CMakeCache.txt || $(CONFIGURE) -B $(BUILD) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps $(BUILD_PACKAGES)

test-deps:
	@scripts/install-deps $(TEST_PACKAGES)

package-deps:
	@scripts/install-deps $(PACKAGE_PACKAGES)

test: test-deps build
	scripts/run-tests $(BUILD) -j $(JOBS)
	@$(WITH_TESTS) $(ASAN_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALLY_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	scripts/run-tests $(ASAN_BUILD) -j $(JOBS) -L unit

install: deps program
	cmake --build $(BUILD) -j $(JOBS) --target man_page
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

package: package-deps
	scripts/build-package $(PACKAGE_DIR)

fuzz:
	@scripts/install-deps $(FUZZ_PACKAGES)
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALLY_FUZZ=ON -DBUILD_TESTING=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

.PHONY: test-arm64
test-arm64: test-deps build
	@scripts/install-arm64-deps $(ARM64_PACKAGES)
	scripts/test-arm64 $(BUILD) $(ARM64_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(ARM64_BUILD)
