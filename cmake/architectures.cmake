# Reads cmake/architectures.txt, the one list of the architectures that balls
# is cross-built for.

# balls_architectures(OUT [DEBS]): their Debian names, in the file's order;
# with DEBS, only those that the release has a .deb for (the column deb).
function(balls_architectures out)
  set(pattern "^[a-z]")
  if(ARGV1 STREQUAL "DEBS")
    set(pattern "^[a-z].* yes$")
  endif()
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt rows REGEX "${pattern}")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^[^ ]+" name "${row}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# balls_architecture(DEBIAN TRIPLE PROCESSOR EMULATOR): the row of the
# architecture DEBIAN, into the three variables named; EMULATOR is empty
# where the builder runs its programs itself.
function(balls_architecture debian triple_out processor_out emulator_out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt rows REGEX "^${debian} ")
  if(NOT debian OR NOT rows)
    balls_architectures(known)
    list(JOIN known ", " known)
    message(FATAL_ERROR "BALLS_ARCH must name one of ${known}, not '${debian}' (cmake/architectures.txt)")
  endif()
  string(REGEX REPLACE " +" ";" fields "${rows}")
  list(GET fields 1 triple)
  list(GET fields 2 processor)
  list(GET fields 3 emulator)
  if(emulator STREQUAL "-")
    set(emulator "")
  endif()
  set(${triple_out} ${triple} PARENT_SCOPE)
  set(${processor_out} ${processor} PARENT_SCOPE)
  set(${emulator_out} ${emulator} PARENT_SCOPE)
endfunction()
