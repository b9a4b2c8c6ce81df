# Cross-building for another Linux architecture with Debian's cross
# compilers: BALLS_ARCH names it by its Debian name, a row of
# cmake/architectures.txt, for example
#
#   cmake -B build/arm64 --toolchain cmake/toolchains/linux.cmake -DBALLS_ARCH=arm64
#
# Its programs run under the row's qemu-user program, which the tests use as
# the emulator.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BALLS_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/../architectures.cmake)
balls_architecture("${BALLS_ARCH}" triple processor emulator)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# Debian's multiarch folders: /usr/lib/<triple>, /usr/include/<triple>.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
if(emulator)
  # In the cache, where scripts that run a build's programs find it
  # (tests/cross/same_csv.cmake).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator} CACHE STRING "What runs this architecture's programs here")
endif()
