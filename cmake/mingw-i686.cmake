# Cross build for 32-bit Windows with mingw-w64, win32 thread model: its
# mutexes lock without allocating, so the C++ runtime can still throw when
# the heap is exhausted (the posix model's winpthreads makes a mutex with
# malloc on first lock, and the exception runtime's emergency pool locks one
# exactly then). Nothing here uses std::thread or std::mutex; the tests make
# threads with CreateThread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also where CMAKE_PREFIX_PATH or <name>_DIR point outside the
# mingw-w64 root, such as an unpacked cssfilter release ZIP for a host.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
