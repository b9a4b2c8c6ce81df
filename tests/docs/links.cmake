# cmake -DROOT=<source folder> -P links.cmake: every relative link in
# README.md and docs/*.md, [text](target) or ![alt](target), must name a file
# or folder that exists. Web addresses and links within the page (#...) are
# left alone; a link's own #fragment is dropped before the check.
file(GLOB documents RELATIVE ${ROOT} ${ROOT}/README.md ${ROOT}/docs/*.md ${ROOT}/bench/README.md)
set(checked 0)
foreach(document IN LISTS documents)
  file(READ ${ROOT}/${document} text)
  # Brackets and semicolons would split CMake's lists: swapped out first.
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REPLACE ";" "," text "${text}")
  get_filename_component(folder ${ROOT}/${document} DIRECTORY)
  string(REGEX MATCHALL ">\\([^) ]+\\)" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^>\\(([^)]+)\\)$" "\\1" target "${link}")
    if(target MATCHES "^[a-z]+:" OR target MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "#.*$" "" target "${target}")
    math(EXPR checked "${checked} + 1")
    if(NOT EXISTS ${folder}/${target})
      message(SEND_ERROR "${document}: the link to ${target} leads nowhere")
    endif()
  endforeach()
endforeach()
message(STATUS "${checked} relative links checked in: ${documents}")
