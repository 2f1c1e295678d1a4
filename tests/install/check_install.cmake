# Installs the build into ${SCRATCH} through DESTDIR, once with the prefix /usr and once
# with /usr/local, and checks that every file is where the system looks for it.
cmake_minimum_required(VERSION 3.25)

function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

function(expect_same installed source)
  expect_file("${installed}")
  file(SHA256 "${installed}" got)
  file(SHA256 "${source}" want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${installed} differs from ${source}")
  endif()
endfunction()

foreach(prefix /usr /usr/local)
  set(root "${SCRATCH}${prefix}-root")
  file(REMOVE_RECURSE "${root}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} failed (${status}):\n${output}")
  endif()

  set(dest "${root}${prefix}")
  if(IS_ABSOLUTE "${UDEV_DIR}")
    set(rules "${root}${UDEV_DIR}")
  else()
    set(rules "${dest}/${UDEV_DIR}")
  endif()
  expect_same("${rules}/70-quarn.rules" "${SOURCE_DIR}/updater/resources/linux/70-quarn.rules")
  expect_same("${dest}/share/applications/quarn-updater.desktop"
              "${SOURCE_DIR}/updater/resources/linux/quarn-updater.desktop")
  expect_same("${dest}/share/icons/hicolor/256x256/apps/quarn-updater.png"
              "${SOURCE_DIR}/updater/resources/quarn-updater.png")
  foreach(program QuarnUpdater quarn-update)
    expect_file("${dest}/bin/${program}")
  endforeach()
  # The front ends find the writer process's program from their own folder.
  expect_file("${dest}/libexec/quarn-updater/quarn-writer")

  # The menu entry starts the installed program by name and shows the installed icon.
  file(STRINGS "${dest}/share/applications/quarn-updater.desktop" entry)
  foreach(line "Name=Quarn Updater" "Exec=QuarnUpdater" "Icon=quarn-updater")
    if(NOT line IN_LIST entry)
      message(FATAL_ERROR "quarn-updater.desktop lacks the line '${line}'")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${root}")
  message(STATUS "installed under ${prefix}: bin, ${UDEV_DIR}/70-quarn.rules, the menu entry and its icon")
endforeach()
