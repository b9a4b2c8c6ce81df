# balls_e2e_tests(PREFIX <prefix> COMMAND <e2e_tests> LABEL <label>
#                 [ENVIRONMENT <VAR=value>...] [FIXTURES <fixture>...]):
# each end-to-end case of tests/e2e as a CTest test of its own, run alone,
# against the program that the environment names (BALLS_PROGRAM, started by
# BALLS_LAUNCHER) in the xvfb fixture's X server. For builds whose e2e_tests
# is not a target of their own: the cases are read from the source, as
# gtest_add_tests does.
include(${CMAKE_CURRENT_LIST_DIR}/xvfb_fixture.cmake)
function(balls_e2e_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;COMMAND;LABEL" "ENVIRONMENT;FIXTURES")
  set(source ${PROJECT_SOURCE_DIR}/tests/e2e/balls_test.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} cases REGEX "^TEST_F\\(")
  foreach(case IN LISTS cases)
    string(REGEX REPLACE "^TEST_F\\(([A-Za-z0-9_]+), ([A-Za-z0-9_]+)\\).*" "\\1.\\2" case "${case}")
    # A filter that named no case would run none, and pass.
    if(NOT case MATCHES "^[A-Za-z0-9_]+\\.[A-Za-z0-9_]+$")
      message(FATAL_ERROR "${source}: cannot read the case's name from '${case}'")
    endif()
    add_test(NAME ${arg_PREFIX}${case} COMMAND ${arg_COMMAND} --gtest_filter=${case})
    set_tests_properties(${arg_PREFIX}${case} PROPERTIES
      LABELS ${arg_LABEL} RUN_SERIAL TRUE TIMEOUT 120
      FIXTURES_REQUIRED "xvfb;${arg_FIXTURES}"
      ENVIRONMENT "${BALLS_XVFB_ENVIRONMENT};${arg_ENVIRONMENT}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
endfunction()
