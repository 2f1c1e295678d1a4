# Cross-builds the Windows programs (windows/) with MinGW-w64, once per architecture, as
# part of the normal build:
#   target windows-i686    -> ${QUARN_WINDOWS_I686_DIR}/{setup,QuarnUpdater}.exe    (the build that ships)
#   target windows-x86_64  -> ${QUARN_WINDOWS_X86_64_DIR}/{setup,QuarnUpdater}.exe  (built from the same sources; tests/win32/wine_runs.cmake)
# setup.exe comes from a build of its own (windows/setup/, target windows-<arch>-setup,
# with the win32-thread runtime), which each of the two targets builds first.
# Test programs land in <dir>/test-programs/. QUARN_WINDOWS_PROGRAMS tells the tests
# whether these exist. Where the cross compilers are missing the programs are skipped,
# unless QUARN_REQUIRE_WINDOWS (on by default under CI) makes that an error.

if(DEFINED ENV{CI})
  set(quarn_require_windows_default ON)
else()
  set(quarn_require_windows_default OFF)
endif()
option(QUARN_REQUIRE_WINDOWS "Fail when the Windows programs cannot be cross-built"
       ${quarn_require_windows_default})

set(QUARN_WINDOWS_PROGRAMS OFF)
set(QUARN_WINDOWS_I686_DIR ${CMAKE_BINARY_DIR}/windows-i686)
set(QUARN_WINDOWS_X86_64_DIR ${CMAKE_BINARY_DIR}/windows-x86_64)

set(quarn_missing_cross_tools "")
foreach(triple i686-w64-mingw32 x86_64-w64-mingw32)
  foreach(tool gcc-posix g++-posix gcc-win32 g++-win32 windres)
    string(MAKE_C_IDENTIFIER "QUARN_${triple}_${tool}" var)
    find_program(${var} ${triple}-${tool})
    if(NOT ${var})
      list(APPEND quarn_missing_cross_tools ${triple}-${tool})
    endif()
  endforeach()
endforeach()

if(quarn_missing_cross_tools)
  set(reason "MinGW-w64 tools missing: ${quarn_missing_cross_tools} (Debian: g++-mingw-w64-i686 g++-mingw-w64-x86-64)")
  if(QUARN_REQUIRE_WINDOWS)
    message(FATAL_ERROR "Windows programs required but ${reason}")
  endif()
  message(STATUS "Windows programs skipped: ${reason}")
  return()
endif()

include(ExternalProject)
foreach(arch i686 x86_64)
  string(TOUPPER ${arch} ARCH)
  # The sources live outside this project's view: the inner builds decide what is out
  # of date on every build.
  ExternalProject_Add(windows-${arch}-setup
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/windows/setup
    BINARY_DIR ${QUARN_WINDOWS_${ARCH}_DIR}-setup
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-${arch}.cmake
      -DQUARN_MINGW_THREADS=win32
      -DCMAKE_BUILD_TYPE=Release
      -DQUARN_PROGRAMS_DIR=${QUARN_WINDOWS_${ARCH}_DIR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${QUARN_WINDOWS_${ARCH}_DIR}/setup.exe)
  ExternalProject_Add(windows-${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/windows
    BINARY_DIR ${QUARN_WINDOWS_${ARCH}_DIR}
    DEPENDS windows-${arch}-setup
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-${arch}.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DQUARN_BUILD_TESTS=${QUARN_BUILD_TESTS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS
      ${QUARN_WINDOWS_${ARCH}_DIR}/QuarnUpdater.exe
      ${QUARN_WINDOWS_${ARCH}_DIR}/test-programs/driver_setup_stand_in.exe
      ${QUARN_WINDOWS_${ARCH}_DIR}/test-programs/window_probe.exe
      ${QUARN_WINDOWS_${ARCH}_DIR}/test-programs/quarn_stand_in.exe
      ${QUARN_WINDOWS_${ARCH}_DIR}/test-programs/download_check.exe
      ${QUARN_WINDOWS_${ARCH}_DIR}/test-programs/digest_check.exe
      ${QUARN_WINDOWS_${ARCH}_DIR}/test-programs/picture_paint_check.exe)
endforeach()
set(QUARN_WINDOWS_PROGRAMS ON)
