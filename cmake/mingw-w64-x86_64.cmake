# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for
# std::thread), running what it builds under wine. TRENCH_WINDOWS_PREFIX is where
# scripts/windows installs the libraries it builds for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows.d/wine-run
                                 ${TRENCH_WINDOWS_PREFIX})

# CMake reads this file again for every try_compile, where only the variables named here
# are passed on: without the prefix there, the checks find none of its libraries.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRENCH_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TRENCH_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the Windows libraries' files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${TRENCH_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
