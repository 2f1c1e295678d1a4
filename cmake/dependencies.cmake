# Every outside dependency of the native build, looked up once here. The subfolders use
# the imported targets (PkgConfig::LIBCURL, PkgConfig::LIBCRYPTO, PkgConfig::LIBUSB,
# PkgConfig::LIBSYSTEMD, Qt6::*, GTest::*, Python3::Interpreter) and the program paths
# (QUARN_WINE64, QUARN_WINESERVER, QUARN_DBUS_DAEMON) found here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# The local update server and most test drivers are Python scripts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

if(QUARN_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

if(QUARN_BUILD_GUI)
  # LinguistTools: lupdate and lrelease, for the catalogues of the user's languages.
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test LinguistTools)
  if(QUARN_BUILD_TESTS)
    # The stand-in screen reader's bus, where it is there.
    find_package(Qt6 COMPONENTS DBus)
  endif()
endif()

if(UNIX)
  # Real Quarns on Linux.
  pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET GLOBAL libusb-1.0)
endif()

if(NOT CMAKE_CROSSCOMPILING)
  # The Linux HTTP layer, and SHA-256 from the library it uses for TLS (also quarn-sim's).
  pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
  pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET GLOBAL libcrypto)
endif()

if(QUARN_BUILD_GUI)
  # logind, which keeps the computer awake while the Quarn is written.
  pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET GLOBAL libsystemd)
endif()

if(QUARN_BUILD_TESTS)
  # The Windows programs run under Wine; the logind stand-in needs a bus of its own.
  find_program(QUARN_WINE64 wine64 PATHS /usr/lib/wine)
  find_program(QUARN_WINESERVER wineserver PATHS /usr/lib/wine)
  find_program(QUARN_DBUS_DAEMON dbus-daemon)
endif()
