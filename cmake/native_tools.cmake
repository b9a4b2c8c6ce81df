# balls_native_tools(TARGET...): for a cross build whose tests need programs
# of this machine (the end-to-end tests that drive a Windows build under Wine,
# the desktop renderer that the page's frames are compared with): the same
# sources built natively, as a project of their own in native/, building
# only TARGETs. Sets BALLS_NATIVE_DIR to where they are.
include(ExternalProject)
function(balls_native_tools)
  set(dir ${PROJECT_BINARY_DIR}/native)
  set(targets)
  foreach(target IN LISTS ARGN)
    list(APPEND targets --target ${target})
  endforeach()
  ExternalProject_Add(native_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBALLS_TESTS=ON -DBALLS_BENCH=OFF
      -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${dir} ${targets}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
  set(BALLS_NATIVE_DIR ${dir} PARENT_SCOPE)
endfunction()
