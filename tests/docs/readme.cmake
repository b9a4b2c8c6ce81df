# cmake -DREADME=README.md -DSIM=<balls-sim> -DGOLDEN=tests/sim/golden_hash.txt
#       -DWORK=<folder> -P readme.cmake:
# every balls-sim command of the README's code blocks pastes and works as
# written, from a folder whose build/sim/balls-sim is this build's: each
# exits with status 0 and prints something; the first of them prints the
# large ball's row at tick 0, and the one for 100000 ticks the golden hash,
# as the README says.
file(STRINGS ${README} lines)
set(in_block FALSE)
set(commands "")
foreach(line IN LISTS lines)
  if(line MATCHES "^```")
    if(in_block)
      set(in_block FALSE)
    else()
      set(in_block TRUE)
    endif()
  elseif(in_block AND line MATCHES "^build/sim/balls-sim ")
    list(APPEND commands "${line}")
  endif()
endforeach()
list(LENGTH commands count)
if(count LESS 3)
  message(FATAL_ERROR "only ${count} balls-sim commands found in ${README}: the pattern no longer reads it")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/build/sim)
file(CREATE_LINK ${SIM} ${WORK}/build/sim/balls-sim SYMBOLIC)
file(READ ${GOLDEN} golden)
string(STRIP "${golden}" golden)
foreach(command IN LISTS commands)
  execute_process(COMMAND bash -o pipefail -c "${command}" WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR output STREQUAL "")
    message(SEND_ERROR "The README's \"${command}\" exits with status ${status} and prints "
      "\"${output}\" (stderr: \"${errors}\")")
  elseif(command MATCHES "--every 1 \\| grep" AND NOT output MATCHES "(^|\n)0,0,4,#ffffff,-45,-41,-43,1,1,1\n")
    message(SEND_ERROR "The README's \"${command}\" does not print the large ball at tick 0 as it says:\n${output}")
  elseif(command MATCHES "^build/sim/balls-sim --ticks 100000 --hash$" AND NOT output STREQUAL "${golden}\n")
    message(SEND_ERROR "The README's \"${command}\" prints ${output}, not the golden hash ${golden}")
  endif()
endforeach()
message(STATUS "${count} balls-sim commands of ${README} ran as written")
