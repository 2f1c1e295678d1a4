# Which Windows build the Wine tests run, and in which Wine (tests/win32 and tests/installer
# add their tests with what is set here).
#
# The shipped run: the 32-bit programs (QuarnUpdater.exe, setup.exe, the i686 test
# programs) in a 32-bit Wine, which lives in a Debian root of the tests' own
# (tests/win32/wine32_root.sh, made once into ${QUARN_WINE32_ROOT} by the test
# wine32_root_made and kept there between runs). Where the kernel runs no 32-bit code, or
# the root cannot be made here (no debootstrap, or not run as root), the shipped run's tests run the 64-bit
# build in the machine's wine64 instead, and the file wine-tests-build.txt in the build
# folder says so; tools/test.sh shows it in its summary.
#
# A test of the shipped run is started as
#   ${quarn_wine_shipped_launcher} ${QUARN_WINE_SHIPPED_XVFB_RUN} ... python3 SCRIPT
#       --wine64 ${QUARN_WINE_SHIPPED_LOADER} --wineserver ${QUARN_WINE_SHIPPED_SERVER} ...
# with the programs of ${QUARN_WINE_SHIPPED_DIR}, and requires the fixture
# ${QUARN_WINE_SHIPPED_FIXTURE} (empty on the machine's own Wine).

set(QUARN_WINE32_ROOT ${CMAKE_BINARY_DIR}/wine32-root)
set(quarn_wine_runs_report ${CMAKE_BINARY_DIR}/wine-tests-build.txt)
set(QUARN_WINE_SHIPPED_RUN OFF)
set(quarn_wine_shipped_gap "")

if(QUARN_WINDOWS_PROGRAMS AND Python3_Interpreter_FOUND)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/runs_32bit_code.py
                  RESULT_VARIABLE quarn_runs_32bit OUTPUT_VARIABLE quarn_runs_32bit_said
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(QUARN_DEBOOTSTRAP debootstrap PATHS /usr/sbin /sbin)
  find_program(QUARN_UNSHARE unshare)
  execute_process(COMMAND id -u OUTPUT_VARIABLE quarn_user_id OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT quarn_runs_32bit EQUAL 0)
    set(quarn_wine_shipped_gap "${quarn_runs_32bit_said}")
  elseif(NOT QUARN_DEBOOTSTRAP OR NOT QUARN_UNSHARE)
    set(quarn_wine_shipped_gap "debootstrap or unshare is not installed (Debian packages debootstrap, util-linux), so the 32-bit Wine root cannot be made")
  elseif(NOT quarn_user_id STREQUAL "0")
    set(quarn_wine_shipped_gap "the tests do not run as root, which making the 32-bit Wine root and mounting its folders need")
  else()
    set(QUARN_WINE_SHIPPED_RUN ON)
  endif()
endif()

# The Wine tests take turns, also when `ctest -j` runs the rest side by side: they were
# timed one at a time, and each xvfb-run -a picks its X display by looking for a free one.
set(QUARN_WINE_LOCK quarn_wine)

if(QUARN_WINE_SHIPPED_RUN)
  set(QUARN_WINE_SHIPPED_DIR ${QUARN_WINDOWS_I686_DIR})
  set(QUARN_WINE_SHIPPED_FIXTURE wine32_root)
  # Inside the root: Debian's loader, which runs 32-bit programs (and a 32-bit prefix, made
  # so by WINEARCH), and the root's own X server and tools.
  set(QUARN_WINE_SHIPPED_LOADER /usr/lib/wine/wine)
  set(QUARN_WINE_SHIPPED_SERVER /usr/lib/wine/wineserver)
  set(QUARN_WINE_SHIPPED_XVFB_RUN xvfb-run)
  set(QUARN_WINE_SHIPPED_PYTHON python3)
  set(quarn_wine_root_run bash ${CMAKE_CURRENT_LIST_DIR}/wine32_root.sh run ${QUARN_WINE32_ROOT}
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} --)
  set(quarn_wine_shipped_launcher ${quarn_wine_root_run} env WINEARCH=win32)
  file(WRITE ${quarn_wine_runs_report}
       "The Wine tests run the shipped 32-bit build (windows-i686) in a 32-bit Wine, in the Debian root "
       "${QUARN_WINE32_ROOT}; the 64-bit build and WoW64 in a run of their own (label wine64).\n")

  add_test(NAME wine32_root_made COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine32_root.sh make ${QUARN_WINE32_ROOT})
  # debootstrap and the packages: about a minute here, more on a slow mirror.
  set_tests_properties(wine32_root_made PROPERTIES LABELS wine FIXTURES_SETUP wine32_root TIMEOUT 1500
                       RESOURCE_LOCK ${QUARN_WINE_LOCK})
else()
  set(QUARN_WINE_SHIPPED_DIR ${QUARN_WINDOWS_X86_64_DIR})
  set(QUARN_WINE_SHIPPED_FIXTURE "")
  set(QUARN_WINE_SHIPPED_LOADER ${QUARN_WINE64})
  set(QUARN_WINE_SHIPPED_SERVER ${QUARN_WINESERVER})
  find_program(QUARN_XVFB_RUN xvfb-run)
  set(QUARN_WINE_SHIPPED_XVFB_RUN ${QUARN_XVFB_RUN})
  set(QUARN_WINE_SHIPPED_PYTHON ${Python3_EXECUTABLE})
  set(quarn_wine_root_run "")
  set(quarn_wine_shipped_launcher "")
  if(quarn_wine_shipped_gap)
    message(WARNING "The Wine tests run the 64-bit build, not the shipped 32-bit one: ${quarn_wine_shipped_gap}")
    file(WRITE ${quarn_wine_runs_report}
         "NOT TESTED: the shipped 32-bit build. The Wine tests run the 64-bit build (windows-x86_64) in "
         "the machine's wine64 instead, because ${quarn_wine_shipped_gap}.\n")
  elseif(QUARN_WINDOWS_PROGRAMS)
    file(WRITE ${quarn_wine_runs_report} "The Wine tests run the 64-bit build (windows-x86_64).\n")
  else()
    file(WRITE ${quarn_wine_runs_report} "NOT TESTED: the Windows programs (not cross-built here).\n")
  endif()
endif()
