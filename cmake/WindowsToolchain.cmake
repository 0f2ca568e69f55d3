# Cross-builds the Windows deliverables (64-bit) on Debian with MinGW-w64:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/WindowsToolchain.cmake
# tools/build-windows.sh does this and more. The -posix compilers give std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_velmora_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_velmora_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_velmora_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_velmora_mingw}-windres)

# Libraries and headers come from the MinGW tree only; programs run at build time (the
# framework's juceaide) are the machine's own; Debian's framework package is found where
# it lies, since its modules are source code that builds for any target.
set(CMAKE_FIND_ROOT_PATH /usr/${_velmora_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(APPEND CMAKE_PREFIX_PATH "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake")

# Generators the build itself runs (the recordings' converter) are Windows programs too;
# Wine runs them, in a prefix of the build's own.
set(VELMORA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine/build-prefix" CACHE PATH "Wine prefix for build-time programs")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh" "${VELMORA_WINE_PREFIX}")

# Everything linked in, so the deliverables need no MinGW runtime beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
