# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# Used both to build Qt for Windows (scripts/windows-qt) and to build the program against it:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<the prefix scripts/windows-qt prints> -DQT_HOST_PATH=/usr ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the win32 one of GCC 12 has no std::thread, std::mutex or
# std::condition_variable, which both Qt and the program use.
set(ZENTRIVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENTRIVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENTRIVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENTRIVO_MINGW_TRIPLE}-windres)

# Headers, libraries and CMake packages come from the MinGW sysroot only, never from the
# Linux system beneath it; programs (moc, rcc, perl) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${ZENTRIVO_MINGW_TRIPLE})
# A prefix handed in with CMAKE_PREFIX_PATH (the Windows Qt) would otherwise be searched
# beneath the sysroot and never found.
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
