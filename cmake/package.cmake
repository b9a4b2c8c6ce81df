# What only the Debian package installs besides the programs, their man pages,
# the desktop entry and the icon: the AppStream entry of the window program.
# debian/ makes the package from these install rules.

# Its screenshot is the page's copy of docs/screenshot.png
# (web/CMakeLists.txt), where the site is published.
set(BALLS_SITE_URL "https://c-seed-589501fd.example/balls/" CACHE STRING
  "Where the page (the web build's site) is published, ending in /")
if(BALLS_GRAPHICS)
  configure_file(data/balls.metainfo.xml.in balls.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/balls.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME ${BALLS_APP_ID}.metainfo.xml)
endif()

# Installed folders are 0755 whatever the umask of the build (files are
# installed 0644, and programs 0755, already).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
