# The part of the ARM cross builds that both processors share: Debian's cross compiler for
# BRIMZO_TRIPLE, the sysroot that scripts/arm-sysroot unpacks (libraries, headers, pkg-config
# files of that processor), and qemu-user to run what the build makes (the artwork generator at
# build time, the tests under CTest). Included by armhf.cmake and arm64.cmake, which set
# CMAKE_SYSTEM_PROCESSOR, BRIMZO_TRIPLE and BRIMZO_QEMU first.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${BRIMZO_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BRIMZO_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${BRIMZO_TRIPLE})

# The sysroot: from the cache (-DBRIMZO_SYSROOT=...) or the environment, else the folder that
# scripts/arm-sysroot makes by default.
if(NOT BRIMZO_SYSROOT)
  if(DEFINED ENV{BRIMZO_SYSROOT})
    set(BRIMZO_SYSROOT $ENV{BRIMZO_SYSROOT})
  else()
    get_filename_component(BRIMZO_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/arm-sysroot-${BRIMZO_ARCH}" ABSOLUTE)
  endif()
endif()
set(BRIMZO_SYSROOT ${BRIMZO_SYSROOT} CACHE PATH "Folder with the target's libraries (scripts/arm-sysroot)")
if(NOT EXISTS ${BRIMZO_SYSROOT}/usr/lib/${BRIMZO_TRIPLE}/libc.so.6)
  message(FATAL_ERROR "no ${BRIMZO_ARCH} sysroot at ${BRIMZO_SYSROOT}: run scripts/arm-sysroot ${BRIMZO_ARCH}")
endif()
# The cross compiler still takes libstdc++ and the C library from its own -cross packages first
# (the same GCC 12 and glibc 2.36 as the sysroot's); everything else comes from the sysroot.
set(CMAKE_SYSROOT ${BRIMZO_SYSROOT})
# try_compile projects (the compiler checks among them) read this file again: hand them the same
# sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIMZO_SYSROOT)

# Programs come from the machine (python3, javac, openssl); libraries, headers and CMake package
# files only from the sysroot.
set(CMAKE_FIND_ROOT_PATH ${BRIMZO_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the sysroot's .pc files and puts the sysroot before the paths they name.
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_LIBDIR} "${BRIMZO_SYSROOT}/usr/lib/${BRIMZO_TRIPLE}/pkgconfig:${BRIMZO_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${BRIMZO_SYSROOT})

# qemu-user runs the target's programs; -L makes the target's loader and libraries those of the
# sysroot.
find_program(BRIMZO_QEMU_PROGRAM ${BRIMZO_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRIMZO_QEMU_PROGRAM} -L ${BRIMZO_SYSROOT})
