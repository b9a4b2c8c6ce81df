# cmake -DA=<build> -DB=<build> -P same_csv.cmake: the CSV of a 30 000-tick
# run from A's balls-sim must be byte for byte B's. Each runs under its own
# build's emulator (CMAKE_CROSSCOMPILING_EMULATOR), if it has one.
function(run_sim build output)
  file(STRINGS ${build}/CMakeCache.txt emulator REGEX "^CMAKE_CROSSCOMPILING_EMULATOR:")
  string(REGEX REPLACE "^[^=]*=" "" emulator "${emulator}")
  foreach(name balls-sim balls-sim.exe balls-sim.js)
    if(EXISTS ${build}/${name})
      set(program ${build}/${name})
    endif()
  endforeach()
  execute_process(COMMAND ${emulator} ${program} --ticks 30000 --every 1000
    OUTPUT_FILE ${output} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} failed: ${status}")
  endif()
endfunction()

run_sim(${A} ${A}/csv-a.txt)
run_sim(${B} ${A}/csv-b.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${A}/csv-a.txt ${A}/csv-b.txt
  RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the CSV of ${A} differs from that of ${B}")
endif()
message(STATUS "the CSV of ${A} is the same bytes as that of ${B}")
