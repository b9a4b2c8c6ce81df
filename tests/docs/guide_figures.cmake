# cmake -DFIGURES=<guide_figures> -DDOCS=docs -P guide_figures.cmake: every
# figure that guide_figures measures ("[documents] what: value" lines) is
# quoted, as the program writes it, in each of the guide's documents that the
# line names (physics: docs/physics.md, teachers: docs/teachers.md, ...), so
# that a change to the scene or the tick that moves a figure fails here,
# naming the figure, its new value and each document to mend, until they say
# it.
execute_process(COMMAND ${FIGURES} OUTPUT_VARIABLE output RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "guide_figures failed (${failed})")
endif()
string(REPLACE ";" "," output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(checked 0)
set(moved 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^\\[([a-z ]+)\\] ([^:]*): (.*)$")
    message(FATAL_ERROR "guide_figures wrote \"${line}\", not \"[documents] what: value\"")
  endif()
  set(what "${CMAKE_MATCH_2}")
  set(value "${CMAKE_MATCH_3}")
  string(REPLACE " " ";" documents "${CMAKE_MATCH_1}")
  foreach(document IN LISTS documents)
    set(file ${DOCS}/${document}.md)
    if(NOT DEFINED text_${document})
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "guide_figures names the document ${document}, but there is no ${file}")
      endif()
      file(READ ${file} text)
      # A document's line breaks and runs of spaces count as one space.
      string(REGEX REPLACE "[ \n]+" " " text_${document} "${text}")
    endif()
    string(FIND "${text_${document}}" "${value}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "The figure \"${what}\" is now ${value}, and docs/${document}.md, which "
        "quotes it, does not say ${value}: the figure moved (or the document lost it). Put the new "
        "value in docs/${document}.md, and in every sentence that follows from it.")
      math(EXPR moved "${moved} + 1")
    endif()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()
if(checked LESS 10)
  message(FATAL_ERROR "only ${checked} quotes read from guide_figures: its output is no longer read")
endif()
if(moved)
  message(FATAL_ERROR "${moved} of ${checked} quotes of the measured figures are not in the guide")
endif()
message(STATUS "${checked} quotes of the measured figures found in the guide's documents")
