# Cross-building for 64-bit ARM Linux with Debian's cross compiler and the arm64 multiarch
# libraries (see scripts/install-cross-deps); the tests run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Programs come from the build machine, libraries and packages are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# ctest runs every test program through the emulator. The loader and libraries are the
# multiarch ones (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu), the same that the
# program was linked against; with the cross compiler's own copy of the C library
# (-L /usr/aarch64-linux-gnu) a forked child spins under qemu 7.2 and never runs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
