# make run      builds the program and starts it in this terminal
# make test     builds everything and runs every test (and the unit tests once more under
#               AddressSanitizer and UndefinedBehaviorSanitizer)
# make install  installs into PREFIX (default /usr/local), under DESTDIR when given
# make package  builds a Debian package in build/package
# make fuzz     runs each fuzzer for FUZZ_SECONDS (default 60) under the sanitizers
# make test-arm64  cross-builds for 64-bit ARM and runs the unit and in-process tests under
#               qemu-aarch64, and compares a scripted run with the native one
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
ARM64_BUILD ?= build-arm64
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

BUILD_PACKAGES = cmake g++ make pkg-config libcups2-dev googletest libgtest-dev libbenchmark-dev libvterm-dev
TEST_PACKAGES = $(BUILD_PACKAGES) cups cups-client cups-bsd cups-daemon dpkg-dev man-db locales valgrind
FUZZ_PACKAGES = $(BUILD_PACKAGES) clang libclang-rt-14-dev
ARM64_PACKAGES = g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libcups2-dev:arm64 libvterm-dev:arm64

.PHONY: run test build deps test-deps configure install package fuzz clean

run: deps build
	@./$(BUILD)/src/tallycraftwork

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

deps:
	@scripts/install-deps $(BUILD_PACKAGES)

test-deps:
	@scripts/install-deps $(TEST_PACKAGES)
	@scripts/comma-locale

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALLY_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

install: deps build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

package: test-deps build
	cd $(BUILD) && cpack -G DEB

fuzz:
	@scripts/install-deps $(FUZZ_PACKAGES)
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALLY_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

.PHONY: test-arm64
test-arm64: test-deps build
	@scripts/install-arm64-deps $(ARM64_PACKAGES)
	scripts/test-arm64 $(BUILD) $(ARM64_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(ARM64_BUILD)
