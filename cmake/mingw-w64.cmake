# Cross-building for 64-bit Windows with mingw-w64's posix-thread compilers (the win32-thread
# ones have no std::mutex or std::thread). DIALBEE_MINGW_PREFIX is the folder the libraries
# were built into (tools/windows/deps.sh prints it); nothing is looked up on the build
# machine itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile runs in fresh projects that do not see the cache: pass the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIALBEE_MINGW_PREFIX)
if(NOT DIALBEE_MINGW_PREFIX AND DEFINED ENV{DIALBEE_MINGW_PREFIX})
  set(DIALBEE_MINGW_PREFIX $ENV{DIALBEE_MINGW_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${DIALBEE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything is linked statically, the C++ runtime and winpthread included: the programs
# then need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# pkg-config sees only the prefix's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${DIALBEE_MINGW_PREFIX}/lib/pkgconfig:${DIALBEE_MINGW_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
