# 32-bit ARM (armeabi-v7a on a phone: ARMv7 with VFPv3-D16, hard-float calling convention),
# Debian's arm-linux-gnueabihf cross compiler. Use: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(BRIMZO_ARCH armhf)
set(BRIMZO_TRIPLE arm-linux-gnueabihf)
set(BRIMZO_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
