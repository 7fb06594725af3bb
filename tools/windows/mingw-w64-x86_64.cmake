# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers, in their POSIX-thread
# flavour (std::thread and std::mutex need it). Everything is linked statically, so the
# executable needs no DLL beyond those that come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVIN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVIN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVIN_MINGW_PREFIX})
# Programs (the host compiler for the table generator, Wine) come from the build machine;
# libraries and headers only from the Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine when it is installed (ctest uses this).
find_program(TARVIN_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TARVIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVIN_WINE})
endif()
