# Cross build for 64-bit Windows with mingw-w64, win32 thread model, as the
# 32-bit build (see mingw-i686.cmake: the exception runtime must not
# allocate to take a lock).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also where CMAKE_PREFIX_PATH or <name>_DIR point outside the
# mingw-w64 root, such as an unpacked cssfilter release ZIP for a host.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
