# Run by cpack once it has made the .deb (CPACK_POST_BUILD_SCRIPTS). CPack
# writes the package's three members, debian-binary, control.tar.gz and
# data.tar.gz, to disk first, under the umask of whoever runs it, and copies
# their modes into the ar headers: 0664 under umask 0002. This sets each
# header's mode to 0644, as dpkg-deb writes it, so the bytes do not depend on
# the umask. An ar header is 60 bytes of text: the mode is 8 octal digits and
# spaces from byte 40, the size 10 decimal digits from byte 48, and a member
# is padded to an even length.

set(mode_file ${CPACK_TOPLEVEL_DIRECTORY}/ar-mode)
file(WRITE ${mode_file} "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} size)
  set(header 8)  # after the magic "!<arch>\n"
  while(header LESS size)
    file(READ ${package} fields OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${fields}" 48 10 length)
    string(STRIP "${length}" length)
    math(EXPR at "${header} + 40")
    execute_process(COMMAND dd of=${package} bs=1 seek=${at} conv=notrunc status=none
      INPUT_FILE ${mode_file} COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
