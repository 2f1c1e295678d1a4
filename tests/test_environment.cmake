# What every test added with add_test() is started with.
#
# State and configuration folders of its own, so that `ctest -j` may run any two side by
# side: the update history (XDG_STATE_HOME) and the stored settings (XDG_CONFIG_HOME) one
# test leaves behind are never what another one reads. The folders are under the build
# tree, one per test, named after it.
#
# The program's texts by name for the Python tests (quarn_texts, made from texts.h by
# tools/texts_table), on PYTHONPATH.
#
# A test property can be set only from the directory that added the test, so each
# directory that adds tests with add_test() starts with
#   cmake_language(DEFER CALL quarn_set_test_environment)
# which runs when the directory is done, also after an early return(). The cases that
# gtest_discover_tests finds are named only when ctest runs; their programs keep their
# state in folders they make for themselves.

set(QUARN_TEST_STATE_ROOT ${CMAKE_BINARY_DIR}/test-state)
set(QUARN_TEXTS_TABLE_DIR ${CMAKE_BINARY_DIR}/tests/python)

add_custom_command(
  OUTPUT ${QUARN_TEXTS_TABLE_DIR}/quarn_texts.py
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARN_TEXTS_TABLE_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/texts_table/texts_table.py
          ${CMAKE_SOURCE_DIR}/updater/core/texts.h ${QUARN_TEXTS_TABLE_DIR}/quarn_texts.py
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/texts_table/texts_table.py ${CMAKE_SOURCE_DIR}/updater/core/texts.h
  COMMENT "The program's texts for the Python tests")
add_custom_target(quarn_texts_table ALL DEPENDS ${QUARN_TEXTS_TABLE_DIR}/quarn_texts.py)

function(quarn_set_test_environment)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set(home ${QUARN_TEST_STATE_ROOT}/${test})
    file(MAKE_DIRECTORY ${home}/state ${home}/config)
    # Set, not appended to ENVIRONMENT, so that a test's own ENVIRONMENT keeps its variables.
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "XDG_STATE_HOME=set:${home}/state" "XDG_CONFIG_HOME=set:${home}/config"
                 "PYTHONPATH=path_list_prepend:${QUARN_TEXTS_TABLE_DIR}")
  endforeach()
endfunction()
