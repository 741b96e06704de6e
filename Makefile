# make run   builds the program and starts it in this terminal
# make test  builds everything and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)

BUILD_PACKAGES = cmake g++ make pkg-config libcups2-dev googletest libgtest-dev libbenchmark-dev libvterm-dev
TEST_PACKAGES = $(BUILD_PACKAGES) cups cups-client cups-bsd cups-daemon

.PHONY: run test build deps test-deps configure clean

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

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
