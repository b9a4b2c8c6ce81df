# cmake -DFIRST=... -DSECOND=... -P same_output.cmake: runs both commands
# (each a ;-list) and passes only if they print the same, naming the first
# lines that differ.
execute_process(COMMAND ${FIRST} OUTPUT_VARIABLE first RESULT_VARIABLE first_status)
execute_process(COMMAND ${SECOND} OUTPUT_VARIABLE second RESULT_VARIABLE second_status)
if(NOT first_status EQUAL 0 OR NOT second_status EQUAL 0)
  message(FATAL_ERROR "exit statuses ${first_status} (${FIRST}) and ${second_status} (${SECOND})")
endif()
if(NOT first STREQUAL second)
  # The first lines that differ, by diff (diffutils, in every Debian).
  file(WRITE first.txt "${first}")
  file(WRITE second.txt "${second}")
  execute_process(COMMAND diff first.txt second.txt OUTPUT_VARIABLE difference)
  string(SUBSTRING "${difference}" 0 600 difference)
  message(FATAL_ERROR "${FIRST} (<) and ${SECOND} (>) print otherwise:\n${difference}")
endif()
