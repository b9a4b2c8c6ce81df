# GLUT for a build with no GLUT installed, such as the MinGW-w64 cross build:
# freeglut from Debian's own source package (scripts/freeglut-source), built
# once as a static library into build/deps, which every such build folder
# shares, and used as GLUT::GLUT. A rebuild, or a new build folder, finds it
# there and builds nothing.
#
# It goes into the programs, so it is one version, fixed by the SHA-256 of
# its Debian source description (.dsc), which holds the tarballs' checksums:
# when Debian offers another, the build fails rather than change the
# programs. To move on, set both here.
set(BALLS_FREEGLUT_VERSION 3.4.0-1)
set(BALLS_FREEGLUT_DSC_SHA256 74bbbf431dd96a8984603a6d9b1cac8ccfdfe9e2f57fee46924579f3e1a3ca78)

set(BALLS_FREEGLUT_PREFIX
  "${PROJECT_SOURCE_DIR}/build/deps/freeglut-${BALLS_FREEGLUT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}"
  CACHE PATH "Where the static freeglut is built and kept")
set(prefix ${BALLS_FREEGLUT_PREFIX})
set(library ${prefix}/lib/${CMAKE_STATIC_LIBRARY_PREFIX}glut${CMAKE_STATIC_LIBRARY_SUFFIX})

add_library(GLUT::GLUT STATIC IMPORTED)
file(MAKE_DIRECTORY ${prefix}/include)
set_target_properties(GLUT::GLUT PROPERTIES
  IMPORTED_LOCATION ${library}
  INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
  INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC)
if(WIN32)
  set_property(TARGET GLUT::GLUT PROPERTY INTERFACE_LINK_LIBRARIES OpenGL::GL winmm gdi32)
endif()

if(NOT EXISTS ${library})
  include(ExternalProject)
  ExternalProject_Add(freeglut
    PREFIX ${PROJECT_BINARY_DIR}/freeglut
    DOWNLOAD_COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/freeglut-source <SOURCE_DIR>
      ${BALLS_FREEGLUT_VERSION} ${BALLS_FREEGLUT_DSC_SHA256}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_INSTALL_PREFIX=${prefix}
      -DFREEGLUT_BUILD_SHARED_LIBS=OFF
      -DFREEGLUT_BUILD_STATIC_LIBS=ON
      -DFREEGLUT_BUILD_DEMOS=OFF
      -DFREEGLUT_REPLACE_GLUT=ON  # installs GL/glut.h too
    BUILD_BYPRODUCTS ${library})
  set(BALLS_FREEGLUT_TARGET freeglut)
endif()
