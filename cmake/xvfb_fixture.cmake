# The CTest fixture "xvfb": an X server (Xvfb) that CTest starts before the
# first test that names the fixture in FIXTURES_REQUIRED, and stops after the
# last. Such a test also needs BALLS_XVFB_ENVIRONMENT in its environment: it
# names the file that holds the server's display, which the tests' programs
# read (tests/support/x_test_main.cpp, tests/web/support.mjs).
get_property(defined GLOBAL PROPERTY balls_xvfb_fixture)
if(NOT defined)
  set_property(GLOBAL PROPERTY balls_xvfb_fixture ON)
  set(xvfb_dir ${PROJECT_BINARY_DIR}/xvfb)
  set(fixture ${PROJECT_SOURCE_DIR}/tests/support/xvfb_fixture)
  add_test(NAME xvfb.start COMMAND ${fixture} start ${xvfb_dir})
  add_test(NAME xvfb.stop COMMAND ${fixture} stop ${xvfb_dir})
  set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP xvfb LABELS fixture)
  set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP xvfb LABELS fixture)
endif()
# The caches and settings that programs on the display keep (Mesa's shader
# cache, the browsers' and Wine's settings and menus) go into the build too,
# not into the user's home. The folders exist: Mesa makes only the last
# part of its cache's path, and says so in every test when it can't.
set(home ${PROJECT_BINARY_DIR}/home)
file(MAKE_DIRECTORY ${home}/cache ${home}/config ${home}/data)
set(BALLS_XVFB_ENVIRONMENT "BALLS_DISPLAY_FILE=${PROJECT_BINARY_DIR}/xvfb/display"
  "XDG_CACHE_HOME=${home}/cache" "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data")
