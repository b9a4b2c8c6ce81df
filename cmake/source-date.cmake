# The release's date, the one date that every file of a build carries: the
# man pages, the AppStream release, the Windows readme and the archives'
# timestamps. It is SOURCE_DATE_EPOCH (seconds since 1970, UTC) when the
# environment sets it (dpkg-buildpackage sets it to the date of
# debian/changelog's entry, so the .debs carry that); otherwise the commit's date, from git in a
# checkout, or from the file source-date-epoch that the release's source
# tarball carries instead of .git (scripts/release). So one commit gives the
# same bytes whenever it is built.
#
# A source with none of these, such as a snapshot made by `git archive` or a
# forge's download, or a checkout on a machine without git, is dated by its
# newest file, with a warning. Those archives give every file the commit's
# time, so the date is still the commit's, until a file is changed. That is
# good enough for a build of one's own; scripts/release, which makes the
# published files, refuses such a source.

set(epoch_file ${PROJECT_SOURCE_DIR}/source-date-epoch)
set(epoch "")
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")  # set, and not empty
  set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${epoch_file})
  file(STRINGS ${epoch_file} epoch LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${epoch_file})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  set(why "there is no git here")
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE epoch ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(why STREQUAL "")
      set(why "git names no commit")
    endif()
    # A commit or a checkout writes HEAD's log: configure again then.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
    endif()
  endif()
else()
  set(why "it has neither .git nor source-date-epoch")
endif()

if(epoch STREQUAL "")
  # The newest file outside build/ and .git.
  file(GLOB files LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/*)
  file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/*)
  list(FILTER folders EXCLUDE REGEX "/(build|\\.git)$")
  list(TRANSFORM folders APPEND /*)  # a file's /* matches nothing
  file(GLOB_RECURSE nested ${folders})
  set(epoch 0)
  foreach(file IN LISTS files nested)
    file(TIMESTAMP ${file} time "%s" UTC)
    if(time GREATER epoch)
      set(epoch ${time})
    endif()
  endforeach()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP date "%Y-%m-%d %H:%M UTC" UTC)
  message(WARNING "No commit date for this source (${why}): it is dated by its newest file, ${date}. "
    "That is fine for a build of your own, not for a release: scripts/release refuses it. "
    "To give the commit's date, set SOURCE_DATE_EPOCH to its seconds since 1970.")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${epoch}'")
endif()

# string(TIMESTAMP) reads it from the environment.
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(BALLS_SOURCE_DATE_EPOCH ${epoch})
string(TIMESTAMP BALLS_DATE "%Y-%m-%d" UTC)
