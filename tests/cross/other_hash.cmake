# cmake -DRUNNER=<emulator, or empty> -DPROGRAM=<control> -DREFERENCE=<balls-sim>
#   -P other_hash.cmake
# A control, built without something that keeps the bits, must run and print
# a hash after 100 000 ticks, and another one than REFERENCE: a build of the
# cross check whose own test holds it to the golden hash.
function(hash_of out)
  execute_process(COMMAND ${ARGN} --ticks 100000 --hash OUTPUT_VARIABLE hash RESULT_VARIABLE status)
  string(STRIP "${hash}" hash)
  if(NOT status EQUAL 0 OR NOT hash MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${ARGN} gave no hash (status ${status}): '${hash}'")
  endif()
  set(${out} ${hash} PARENT_SCOPE)
endfunction()

hash_of(control ${RUNNER} ${PROGRAM})
hash_of(golden ${REFERENCE})
if(control STREQUAL golden)
  message(FATAL_ERROR "the control ${PROGRAM} gives the golden hash ${golden}: "
    "what it leaves out no longer changes the bits, so the check could not fail")
endif()
message(STATUS "the control gives ${control}, not the golden ${golden}")
