# cmake -DEMULATOR=wine -DPROGRAM=balls-sim.exe -DARGUMENTS=... -DINTO=full|pipe
# -P failed_write.cmake: the program's output goes to /dev/full, or into a
# pipe whose reader ends at once; it must exit with status 1 and say so.
if(INTO STREQUAL "full")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGUMENTS}
    OUTPUT_FILE /dev/full ERROR_VARIABLE error RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGUMENTS} COMMAND true
    ERROR_VARIABLE error RESULTS_VARIABLE statuses)
  list(GET statuses 0 status)
endif()
if(NOT status EQUAL 1 OR NOT error MATCHES "balls-sim: cannot write the output")
  message(FATAL_ERROR "${ARGUMENTS} into ${INTO}: status ${status}, stderr '${error}'")
endif()
message(STATUS "${ARGUMENTS} into ${INTO}: status 1, '${error}'")
