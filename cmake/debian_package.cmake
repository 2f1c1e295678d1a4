# The Debian package: `cpack -G DEB` in a build folder (the release preset makes one)
# gives quarn-updater_<version>_amd64.deb with the programs, the udev rule, the menu
# entry and icon, the man pages and the copyright file. The libraries it needs are found
# by dpkg-shlibdeps; ca-certificates is named because https:// downloads check the
# server against the system's certificate store.
include(GNUInstallDirs)

set(quarn_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quarn-updater)
set(quarn_man_pages QuarnUpdater.1 quarn-update.1 quarn-sim.1)
set(quarn_compressed "")
foreach(page ${quarn_man_pages})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}
    VERBATIM)
  list(APPEND quarn_compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/man/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${CMAKE_BINARY_DIR}/man/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
  VERBATIM)
add_custom_target(quarn_package_docs ALL DEPENDS ${quarn_compressed} ${CMAKE_BINARY_DIR}/man/changelog.gz)
install(FILES ${quarn_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/debian/copyright ${CMAKE_BINARY_DIR}/man/changelog.gz DESTINATION ${quarn_doc_dir})

set(CPACK_PACKAGE_NAME quarn-updater)
set(CPACK_PACKAGE_VENDOR "Quarn Technology")
set(CPACK_PACKAGE_CONTACT "Quarn Technology <support@quarn.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "updater for the Quarn hand-held USB device")
set(CPACK_PACKAGE_DESCRIPTION
  "Brings a Quarn, the hand-held USB device, up to date from its maker's update
server: QuarnUpdater is one window with one button and two progress bars;
quarn-update does the same from the command line, for scripts and machines
without a display, and can save an update to a file and write it later;
quarn-sim is a simulated Quarn for trying both without hardware. A udev rule
lets the user at the console write a Quarn.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
