# What Windows users expect of the programs: each carries the icon, a
# version resource and an application manifest (data/windows); the MinGW-w64
# link writes no timestamp into them, so one source gives the same bytes;
# and the target zip makes the download (cmake/windows-zip.cmake).

enable_language(RC)
file(STRINGS LICENSE copyright REGEX "^Copyright" LIMIT_COUNT 1)
set(icon ${PROJECT_SOURCE_DIR}/data/icons/balls.ico)

# windows_program TARGET DESCRIPTION: gives TARGET its resources.
function(windows_program target description)
  set(program ${target})
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/windows/${program}.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/windows/${program}.rc)
  configure_file(data/windows/program.manifest.in ${manifest} @ONLY)
  configure_file(data/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler reports no dependencies: name them.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${icon} ${manifest})
  if(MINGW)
    target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
  endif()
endfunction()

windows_program(balls-sim "The ball world without a display, as CSV or a hash")
if(TARGET balls)
  windows_program(balls "53 balls colliding in a turning cube")
endif()

# The download: balls-<version>-windows-x86_64.zip, with the stripped
# programs, a readme for Windows users and the licence, in one folder. Text
# files have Windows' line ends.
if(TARGET balls)
  find_program(BALLS_ZIP zip REQUIRED)
  configure_file(data/windows/README.txt.in windows/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE windows/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  set(folder balls-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  set(zip ${CMAKE_CURRENT_BINARY_DIR}/${folder}.zip)
  set(texts ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -DZIP=${zip} -DFOLDER=${folder} -DSTRIP=${CMAKE_STRIP}
      -DEPOCH=${BALLS_SOURCE_DATE_EPOCH} "-DPROGRAMS=$<TARGET_FILE:balls>;$<TARGET_FILE:balls-sim>"
      "-DTEXTS=${texts}" -P ${PROJECT_SOURCE_DIR}/cmake/windows-zip.cmake
    DEPENDS balls balls-sim ${texts} ${PROJECT_SOURCE_DIR}/cmake/windows-zip.cmake
    VERBATIM)
  add_custom_target(zip ALL DEPENDS ${zip})
endif()
