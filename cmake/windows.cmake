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
