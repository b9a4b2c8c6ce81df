# balls_native_tools(TARGET...): for a cross build whose tests need programs
# of this machine (the end-to-end tests that drive a Windows build under Wine,
# the desktop renderer that the page's frames are compared with): the same
# sources built natively, as a project of their own, building only TARGETs.
# Every build of one source tree shares that project's folder, the source's
# build/native, so each tool is built once for them all (the windows and web
# builds' tests, the release's builds); one build at a time works in it
# (flock). Sets BALLS_NATIVE_DIR to where they are.
include(ExternalProject)
function(balls_native_tools)
  set(dir ${PROJECT_SOURCE_DIR}/build/native)
  set(lock flock ${PROJECT_SOURCE_DIR}/build/native.lock)
  set(targets)
  foreach(target IN LISTS ARGN)
    list(APPEND targets --target ${target})
  endforeach()
  ExternalProject_Add(native_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    CONFIGURE_COMMAND ${lock} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${dir} -G Ninja
      -DCMAKE_BUILD_TYPE=Release -DBALLS_TESTS=ON -DBALLS_BENCH=OFF
      -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    BUILD_COMMAND ${lock} ${CMAKE_COMMAND} --build ${dir} ${targets}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
  set(BALLS_NATIVE_DIR ${dir} PARENT_SCOPE)
endfunction()
