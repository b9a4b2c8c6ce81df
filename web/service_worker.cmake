# Writes the site's service worker, SITE/service_worker.js, from TEMPLATE
# (web/service_worker.js), without its lines of comment (it is part of the
# first visit's download): the files it keeps, FILES (names in SITE,
# separated by commas), each with its SHA-256, and the build's version: the
# first 16 hex digits of the SHA-256 of those lines. The same files give the
# same bytes; any change to one gives a new version.
# LISTED, if given, is a file of more such names, one a line (the guide's).
#   cmake -DTEMPLATE=... -DSITE=... -DFILES=a,b,... [-DLISTED=...] -P service_worker.cmake
string(REPLACE "," ";" names "${FILES}")
if(LISTED)
  file(STRINGS "${LISTED}" listed)
  list(APPEND names ${listed})
  list(REMOVE_DUPLICATES names)
endif()
set(lines "")
set(entries "")
foreach(name IN LISTS names)
  file(SHA256 "${SITE}/${name}" sha256)
  string(APPEND lines "${sha256}  ${name}\n")
  string(APPEND entries "  ['${name}', '${sha256}'],\n")
endforeach()
string(SHA256 version "${lines}")
string(SUBSTRING "${version}" 0 16 BALLS_SITE_VERSION)
string(REGEX REPLACE ",\n$" "" BALLS_SITE_FILES "${entries}")
file(READ "${TEMPLATE}" template)
string(CONFIGURE "${template}" worker @ONLY)
string(REGEX REPLACE "(^|\n)( *//[^\n]*\n)+" "\\1" worker "${worker}")
file(WRITE "${SITE}/service_worker.js.new" "${worker}")
file(COPY_FILE "${SITE}/service_worker.js.new" "${SITE}/service_worker.js" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE}/service_worker.js.new")
