# The learners' guide for the site: docs/physics.md rendered to HTML by
# cmark, in a page of its own with the guide's stylesheet, and every image
# it shows copied beside it, so that the site carries the whole guide and
# its links work offline and from any host. Run at build time:
#   cmake -DCMARK=... -DSOURCE=docs/physics.md -DSTYLE=web/guide.css
#         -DOUTPUT=site/guide -P web/guide.cmake
cmake_path(GET SOURCE PARENT_PATH docs)
execute_process(COMMAND ${CMARK} --smart ${SOURCE}
  OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmark could not render ${SOURCE}")
endif()

# The page's title is the guide's first heading, as text.
set(title "Balls: the learners' guide")
if(body MATCHES "<h1>([^\n]*)</h1>")
  string(REGEX REPLACE "<[^>]*>" "" title "${CMAKE_MATCH_1}")
endif()

# The images it shows, each a file beside the guide in docs/ (or below it),
# into a folder made anew, so that none stays from an older guide.
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
string(REGEX MATCHALL "<img src=\"[^\"]*\"" images "${body}")
foreach(image IN LISTS images)
  string(REGEX REPLACE "^<img src=\"(.*)\"$" "\\1" file "${image}")
  if(file MATCHES "^[a-z]+:|^/|\\.\\.")
    message(FATAL_ERROR "${SOURCE} shows ${file}: the site can carry only images beside it in docs/")
  endif()
  if(NOT EXISTS ${docs}/${file})
    message(FATAL_ERROR "${SOURCE} shows ${file}, which is not in ${docs}")
  endif()
  cmake_path(GET file PARENT_PATH folder)
  file(COPY ${docs}/${file} DESTINATION ${OUTPUT}/${folder})
endforeach()

# The site carries the guide alone, not the sources and other documents it
# links to: such a link becomes its text, so that none leads nowhere. Links
# within the guide (#...) and to other sites stay.
set(text "([^<]*|<code>[^<]*</code>)")
string(REGEX REPLACE "<a href=\"[^\"#:]+(#[^\"]*)?\">${text}</a>" "\\2" body "${body}")

file(COPY ${STYLE} DESTINATION ${OUTPUT})
cmake_path(GET STYLE FILENAME style)
file(WRITE ${OUTPUT}/physics.html "<!doctype html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<link rel=\"stylesheet\" href=\"${style}\">
<link rel=\"icon\" type=\"image/png\" href=\"../balls-32.png\">
</head>
<body>
<nav><a href=\"../index.html\">Back to the balls</a></nav>
<main>
${body}</main>
</body>
</html>
")
