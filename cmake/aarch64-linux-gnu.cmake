# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 64-bit ARM with Debian's cross compiler; the arm64 libraries come from multiarch
# (zlib1g-dev:arm64, libpng-dev:arm64), so they are found under lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
