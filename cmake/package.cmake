# The Debian package, made by CPack from the install rules (scripts/package).
# Its dependencies are worked out from the binaries by dpkg-shlibdeps.

set(BALLS_MAINTAINER "Seed 589501fd maintainers <maintainers@users.noreply.c-seed-589501fd.example>" CACHE STRING
  "The package's maintainer, as Name <address>")

# The AppStream entry of the window program. Its screenshot is the page's
# copy of docs/screenshot.png (web/CMakeLists.txt), where the site is
# published.
set(BALLS_SITE_URL "https://c-seed-589501fd.example/balls/" CACHE STRING
  "Where the page (the web build's site) is published, ending in /")
if(BALLS_GRAPHICS)
  configure_file(data/balls.metainfo.xml.in balls.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/balls.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME ${BALLS_APP_ID}.metainfo.xml)
endif()

# The package's folders are 0755 whatever the umask of the build (its files
# are installed 0644, and programs 0755, already).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian wants its own copyright file and a compressed changelog in the doc
# folder (changelog.gz, since the package is native: its version has no
# Debian revision). They go in a component of their own, which a plain
# install leaves out.
configure_file(data/debian/copyright.in debian/copyright @ONLY)
configure_file(data/debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT debian/changelog.gz
  COMMAND gzip -9n -c debian/changelog > debian/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
add_custom_target(debian_docs ALL DEPENDS debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
  ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

configure_file(cmake/cpack/project.cmake.in cpack/project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack/project.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack/deb-modes.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME balls)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BALLS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colliding balls in a turning cube, in OpenGL")
set(CPACK_PACKAGE_DESCRIPTION "\
An interactive 3D demonstration of elastic collisions: 53 lit spheres of
three sizes bounce off the walls of a white wire-frame cube and off one
another, while the view turns slowly by itself and further with a mouse
drag. The simulation is exact IEEE double arithmetic, so every run on every
machine is identical to the last bit.

balls-sim runs the same world without a display and prints it as CSV, or
prints a hash of its state, for study, plots and comparing builds.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Cross-built (cmake/toolchains/linux.cmake), the package is of the target's
# architecture; CPack would otherwise name the builder's.
if(BALLS_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BALLS_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_CURRENT_BINARY_DIR})
# One package holding the default install and the Debian documents.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
include(CPack)
