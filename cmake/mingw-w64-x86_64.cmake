# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, so std::thread, std::mutex and condition variables work as on
# Linux). The C and C++ runtimes and winpthread are linked statically: the
# program then needs only DLLs that every Windows has.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTSRY_WINDOWS_DEPS=<prefix made by tools/windows/build-deps.sh>
#
# Programs built here run under wine (tools/windows/wine-run.sh), which is
# what CTest and the test discovery use to start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TSRY_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TSRY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TSRY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TSRY_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TSRY_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TSRY_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries, headers and CMake packages come from the cross compiler's own
# folder and the dependency prefix only, never from the build machine.
if(TSRY_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TSRY_WINDOWS_DEPS})
endif()
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TSRY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Dependencies passed down to try_compile's projects as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TSRY_WINDOWS_DEPS)

# -static makes the linker take libwinpthread.a rather than its DLL; the
# system DLLs have import libraries only, so they stay DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh)
