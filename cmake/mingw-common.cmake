# What both MinGW-w64 toolchains share; QUARN_MINGW_TRIPLE names the compilers' prefix.
# Debian's compilers come in two thread variants. QuarnUpdater needs the posix one: its
# workers use std::thread, which the win32 variant does not offer. setup is built with
# the win32 one (QUARN_MINGW_THREADS=win32), whose runtime imports only what Windows XP
# has, so that it starts on the releases it decides for; the posix runtime imports
# GetTickCount64 (Vista and later).
# Either runtime is linked statically.
if(NOT QUARN_MINGW_THREADS)
  set(QUARN_MINGW_THREADS posix)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUARN_MINGW_THREADS)
set(CMAKE_C_COMPILER ${QUARN_MINGW_TRIPLE}-gcc-${QUARN_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${QUARN_MINGW_TRIPLE}-g++-${QUARN_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${QUARN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUARN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
