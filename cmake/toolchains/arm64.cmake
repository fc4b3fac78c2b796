# 64-bit ARM (arm64-v8a on a phone), Debian's aarch64-linux-gnu cross compiler.
# Use: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BRIMZO_ARCH arm64)
set(BRIMZO_TRIPLE aarch64-linux-gnu)
set(BRIMZO_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
