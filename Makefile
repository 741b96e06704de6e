# make run      builds the program and starts it in this terminal
# make test     builds everything and runs every test (and the unit tests once more under
#               AddressSanitizer and UndefinedBehaviorSanitizer)
# make install  installs the program, stripped, and its man page into PREFIX (default
#               /usr/local), under DESTDIR when given
# make uninstall  removes what make install installed (from the build's install manifest)
# make package  builds the Debian package into PACKAGE_DIR (default build/package)
# make fuzz     runs each fuzzer for FUZZ_SECONDS (default 60) under the sanitizers
# make test-arm64, make test-armhf, make test-i386
#               build for 64-bit ARM, 32-bit ARM and 32-bit x86, run the unit and in-process
#               tests there (under qemu-aarch64 and qemu-arm for ARM), and compare a scripted
#               run with the native one
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PACKAGE_DIR ?= $(BUILD)/package
ARM64_BUILD ?= build-arm64
ARMHF_BUILD ?= build-armhf
I386_BUILD ?= build-i386
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# The package builds, also those the tests make, run this many jobs.
export JOBS

# What building and running the program needs; the tests and the package need more.
BUILD_PACKAGES = cmake g++ make pkgconf libcups2-dev libncurses-dev
TEST_LIBRARY_PACKAGES = libgtest-dev libvterm-dev
PACKAGE_PACKAGES = $(BUILD_PACKAGES) build-essential debhelper dpkg-dev
TEST_PACKAGES = $(PACKAGE_PACKAGES) $(TEST_LIBRARY_PACKAGES) python3 cups cups-client cups-bsd cups-daemon \
  cups-filters cups-ipp-utils poppler-utils ghostscript dbus-daemon fonts-dejavu-core zlib1g-dev \
  man-db mandoc locales valgrind lintian devscripts ncurses-term kitty-terminfo foot-terminfo autopkgtest
FUZZ_PACKAGES = $(BUILD_PACKAGES) $(TEST_LIBRARY_PACKAGES) clang libclang-rt-14-dev
# Building for another processor: its compiler, and the libraries of its architecture.
CROSS_LIBRARIES = libgtest-dev libcups2-dev libvterm-dev libncurses-dev zlib1g-dev
cross_libraries = $(addsuffix :$(1),$(CROSS_LIBRARIES))

# A build folder is configured once: without the tests for the program alone, and with them
# as soon as make test needs them (the program's objects stay as they are).
CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo
WITH_TESTS = grep -qs '^BUILD_TESTING:BOOL=ON$$'

.PHONY: run test program build deps test-deps package-deps install uninstall package fuzz clean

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
	DESTDIR=$(DESTDIR) scripts/install-program $(BUILD) $(PREFIX)

uninstall:
	scripts/uninstall-program $(BUILD)

package: package-deps
	scripts/build-package $(PACKAGE_DIR)

fuzz:
	@scripts/install-deps $(FUZZ_PACKAGES)
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALLY_FUZZ=ON -DBUILD_TESTING=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

.PHONY: test-arm64 test-armhf test-i386
test-arm64: test-deps build
	@scripts/install-cross-deps arm64 g++-aarch64-linux-gnu qemu-user $(call cross_libraries,arm64)
	scripts/test-cross $(BUILD) $(ARM64_BUILD) $(JOBS) cmake/aarch64-linux-gnu.cmake qemu-aarch64

test-armhf: test-deps build
	@scripts/install-cross-deps armhf g++-arm-linux-gnueabihf qemu-user $(call cross_libraries,armhf)
	scripts/test-cross $(BUILD) $(ARMHF_BUILD) $(JOBS) cmake/arm-linux-gnueabihf.cmake qemu-arm

# An x86-64 kernel runs i386 programs itself.
test-i386: test-deps build
	@scripts/install-cross-deps i386 g++-i686-linux-gnu $(call cross_libraries,i386)
	scripts/test-cross $(BUILD) $(I386_BUILD) $(JOBS) cmake/i686-linux-gnu.cmake

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(ARM64_BUILD) $(ARMHF_BUILD) $(I386_BUILD)
