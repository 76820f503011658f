# Cross-compiles the Windows build, a 32-bit console program, with Debian's
# mingw-w64 (posix threads flavour):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=src/platform/windows/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZELVO_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${ZELVO_MINGW_PREFIX}-g++-posix ${ZELVO_MINGW_PREFIX}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tools link statically too, so they run without the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
