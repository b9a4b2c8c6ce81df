# The CTest test GoldenHash: balls-sim, under the build's emulator if it has
# one (qemu-user, Wine, node), must print the golden hash after 100 000
# ticks. Where it does not, the message gives the hash it printed and the
# one file that holds the golden value.
#
#   cmake -DPROGRAM=... [-DEMULATOR=...] -DEXPECTED=... -DFILE=... -P golden_hash.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --ticks 100000 --hash
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(STRIP "${out}" hash)  # Windows ends the line with \r\n
if(NOT status STREQUAL "0" OR NOT hash MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "balls-sim --ticks 100000 --hash failed (${status}): ${out}${err}")
endif()
if(NOT hash STREQUAL EXPECTED)
  message(FATAL_ERROR "The state after 100000 ticks hashes to ${hash}, not the golden ${EXPECTED}.\n"
    "If the scene or the tick changed on purpose, put ${hash} in ${FILE}, the one place the "
    "golden hash lives, and say why in the commit; if not, see docs/determinism.md.")
endif()
message(STATUS "${hash}, the golden hash")
