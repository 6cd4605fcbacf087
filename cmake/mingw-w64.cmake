# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model), one static .exe
# per program, run under wine where the build needs to run one (tests).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# Header-only dependencies come from Debian's /usr/include, which the mingw compiler must not
# search as a whole (its glibc headers clash with mingw's); the needed ones are copied into the
# build folder and handed to the project as TALLYRA_THIRD_PARTY_INCLUDE.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLYRA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLYRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYRA_MINGW_PREFIX}-windres)
# Moves the .exe's debug information into a file of its own (CMakeLists.txt).
set(TALLYRA_OBJCOPY ${TALLYRA_MINGW_PREFIX}-objcopy)

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No mingw runtime DLL next to the .exe: libstdc++, libgcc and winpthread go in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine in a prefix of the build's own, quiet, without the mono/gecko installers, no display needed.
set(TALLYRA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEPREFIX=${TALLYRA_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= /usr/bin/wine)

get_property(tallyra_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT tallyra_in_try_compile)
  set(tallyra_headers ${CMAKE_BINARY_DIR}/third-party/include)
  file(COPY /usr/include/asio /usr/include/asio.hpp /usr/include/nlohmann
       DESTINATION ${tallyra_headers})
  set(TALLYRA_THIRD_PARTY_INCLUDE ${tallyra_headers}
      CACHE PATH "Header-only dependencies, copied for the mingw compiler" FORCE)
endif()
