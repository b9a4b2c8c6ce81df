# The CTest fixture "wine": a Wine prefix of the build's own, made once, and
# no Wine server left from an earlier run, whose windows would go to another
# display; the server is stopped after the last test. Tests that run Wine
# need BALLS_WINE_ENVIRONMENT in their environment.
set(BALLS_WINEPREFIX ${PROJECT_BINARY_DIR}/wine CACHE PATH "The Wine prefix of the tests")
# No menu entries for the programs Wine runs, in the user's desktop.
set(BALLS_WINE_ENVIRONMENT "WINEPREFIX=${BALLS_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=winemenubuilder.exe=d")
get_property(defined GLOBAL PROPERTY balls_wine_fixture)
if(NOT defined)
  set_property(GLOBAL PROPERTY balls_wine_fixture ON)
  set(fixture ${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine_fixture)
  add_test(NAME wine.start COMMAND ${fixture} start)
  add_test(NAME wine.stop COMMAND ${fixture} stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine LABELS fixture
    ENVIRONMENT "${BALLS_WINE_ENVIRONMENT}")
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine LABELS fixture
    ENVIRONMENT "${BALLS_WINE_ENVIRONMENT}")
endif()
