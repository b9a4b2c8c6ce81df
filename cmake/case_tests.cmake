# balls_case_tests(PREFIX <prefix> [COMMAND <word>...] CASES <case>...
#                  [PROPERTIES <name> <value>...]): a table of tests that
# differ only in their arguments. Each case is "NAME|ARGUMENT,ARGUMENT...",
# and becomes the test <prefix>NAME, which runs COMMAND followed by the
# case's arguments, with PROPERTIES.
function(balls_case_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX" "COMMAND;CASES;PROPERTIES")
  foreach(case IN LISTS arg_CASES)
    string(REGEX REPLACE "[|,]" ";" case "${case}")
    list(POP_FRONT case name)
    add_test(NAME ${arg_PREFIX}${name} COMMAND ${arg_COMMAND} ${case})
    if(arg_PROPERTIES)
      set_tests_properties(${arg_PREFIX}${name} PROPERTIES ${arg_PROPERTIES})
    endif()
  endforeach()
endfunction()
