# cmake -DA=<build> -DB=<build> -P same_csv.cmake: the CSV of a 30 000-tick
# run from A's balls-sim must be byte for byte B's, and so must the
# exchanges of a scene that reads decimal fractions and loses energy in
# every exchange. Each runs under its own build's emulator
# (CMAKE_CROSSCOMPILING_EMULATOR), if it has one.
function(run_sim build output)
  file(STRINGS ${build}/CMakeCache.txt emulator REGEX "^CMAKE_CROSSCOMPILING_EMULATOR:")
  string(REGEX REPLACE "^[^=]*=" "" emulator "${emulator}")
  foreach(name balls-sim balls-sim.exe balls-sim.js)
    if(EXISTS ${build}/${name})
      set(program ${build}/${name})
    endif()
  endforeach()
  execute_process(COMMAND ${emulator} ${program} ${ARGN}
    OUTPUT_FILE ${output} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} ${ARGN} failed: ${status}")
  endif()
endfunction()

set(scene "sheet=7&grid=2&radius=5&velocity=-2.7,1.3,0.1&restitution=0.9&mass=equal")
foreach(run balls scene)
  if(run STREQUAL "balls")
    set(arguments --ticks 30000 --every 1000)
  else()
    set(arguments --scene ${scene} --ticks 30000 --collisions)
  endif()
  run_sim(${A} ${A}/${run}-a.csv ${arguments})
  run_sim(${B} ${A}/${run}-b.csv ${arguments})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${A}/${run}-a.csv ${A}/${run}-b.csv
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "balls-sim ${arguments}: the CSV of ${A} differs from that of ${B}")
  endif()
  message(STATUS "balls-sim ${arguments}: the CSV of ${A} is the same bytes as that of ${B}")
endforeach()
