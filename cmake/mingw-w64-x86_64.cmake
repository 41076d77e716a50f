# Cross-build for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64).
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix threading variant is needed: the win32 variant has no std::thread or
# std::mutex, and GoogleTest does not build without them. Executables are linked
# statically so that they import only system DLLs and run under Wine as they are.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RM_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables (and GoogleTest's discovery) run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
