# Cross-build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which std::thread needs):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${FC_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C and C++ run time, so they run without the
# compiler's DLLs beside them (under wine as on an engineer's PC).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and gtest discovery run the programs through wine.
find_program(FC_WINE NAMES wine wine64)
if(FC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FC_WINE})
endif()
