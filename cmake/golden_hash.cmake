# The golden hash: the state of the starting scene after 100 000 ticks,
# hashed as `balls-sim --hash` does, which every build must give. It lives
# in one file, tests/sim/golden_hash.txt, as its 16 hex digits alone, and
# everything that names it takes it from there: the tests, the man page and
# the Windows readme. Editing the file makes the next build configure again.
#
# Sets BALLS_GOLDEN_HASH, the value, and BALLS_GOLDEN_HASH_FILE, the file's
# path from the source's top, for messages that say where to change it.
set(BALLS_GOLDEN_HASH_FILE tests/sim/golden_hash.txt)
set(golden_file ${CMAKE_CURRENT_LIST_DIR}/../${BALLS_GOLDEN_HASH_FILE})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${golden_file})
file(STRINGS ${golden_file} BALLS_GOLDEN_HASH LIMIT_COUNT 1)
string(LENGTH "${BALLS_GOLDEN_HASH}" length)
if(NOT BALLS_GOLDEN_HASH MATCHES "^[0-9a-f]+$" OR NOT length EQUAL 16)
  message(FATAL_ERROR "${BALLS_GOLDEN_HASH_FILE} must hold the golden hash alone, "
    "as balls-sim --ticks 100000 --hash prints it: 16 lower-case hex digits")
endif()
