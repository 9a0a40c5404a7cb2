# Cross-build for 64-bit ARM Linux (Debian arm64) on an x86-64 Debian
# machine: the cross compiler g++-aarch64-linux-gnu, and the arm64 Qt and
# OpenSSL of Debian's multiarch (dpkg --add-architecture arm64) under /usr.
# The tests run under qemu-user. `make test-arm64` installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and package files from the arm64 multiarch folders
# (/usr/lib/aarch64-linux-gnu).
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config reads the arm64 package files only: left to itself, it names
# the build machine's libraries (OpenSSL's libcrypto among them).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# Qt's build tools (moc, rcc) are the build machine's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# The arm64 loader and libraries are where multiarch puts them, so the
# emulator needs no other root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
