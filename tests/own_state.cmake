# Every test gets state and configuration folders of its own, so that `ctest -j` may run
# any two side by side: the update history (XDG_STATE_HOME) and the stored settings
# (XDG_CONFIG_HOME) one test leaves behind are never what another one reads. The folders
# are under the build tree, one per test, named after it.
#
# A test property can be set only from the directory that added the test, so each
# directory that adds tests with add_test() starts with
#   cmake_language(DEFER CALL quarn_give_tests_own_state)
# which runs when the directory is done, also after an early return(). The cases that
# gtest_discover_tests finds are named only when ctest runs; their programs keep their
# state in folders they make for themselves.

set(QUARN_TEST_STATE_ROOT ${CMAKE_BINARY_DIR}/test-state)

function(quarn_give_tests_own_state)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set(home ${QUARN_TEST_STATE_ROOT}/${test})
    file(MAKE_DIRECTORY ${home}/state ${home}/config)
    # Set, not appended to ENVIRONMENT, so that a test's own ENVIRONMENT keeps its variables.
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "XDG_STATE_HOME=set:${home}/state" "XDG_CONFIG_HOME=set:${home}/config")
  endforeach()
endfunction()
