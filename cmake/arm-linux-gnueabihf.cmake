# Cross-building for 32-bit ARM Linux (armhf) with Debian's cross compiler and the armhf
# multiarch libraries (see scripts/install-cross-deps); the tests run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

# Programs come from the build machine, libraries and packages are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)

# ctest runs every test program through the emulator, with the multiarch loader and libraries
# (/lib/ld-linux-armhf.so.3, /usr/lib/arm-linux-gnueabihf), as for 64-bit ARM.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /)
