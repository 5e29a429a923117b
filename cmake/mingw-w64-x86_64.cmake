# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which GoogleTest needs); used by the runner's own build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLOVIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLOVIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLOVIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PLOVIX_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${PLOVIX_MINGW_PREFIX}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${PLOVIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so the programs need no MinGW runtime beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
