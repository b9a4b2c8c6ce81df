# The learners' guide for the site: docs/physics.md rendered to HTML by
# cmark, in a page of its own with the guide's stylesheet, and every image
# it shows copied beside it, so that the site carries the whole guide and
# its links work offline and from any host. It writes into LIST the names of
# the files it made, from the site's folder (guide/physics.html, ...), one
# a line, for the service worker to keep. Run at build time:
#   cmake -DCMARK=... -DSOURCE=docs/physics.md -DSTYLE=web/guide.css
#         -DOUTPUT=site/guide -DLIST=guide_files.txt -P web/guide.cmake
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

# Each heading gets the id that a link within the guide names it by, as
# GitHub makes it: its text in lower case, without tags, entities and
# punctuation, spaces as hyphens ("Late detection": #late-detection).
string(REGEX MATCHALL "<h[1-6]>[^\n]*</h[1-6]>" headings "${body}")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "^<h([1-6])>(.*)</h[1-6]>$" "\\1" level "${heading}")
  string(REGEX REPLACE "^<h[1-6]>(.*)</h[1-6]>$" "\\1" slug "${heading}")
  string(REGEX REPLACE "<[^>]*>|&[#a-z0-9]+;" "" slug "${slug}")
  string(TOLOWER "${slug}" slug)
  string(REGEX REPLACE "[^a-z0-9 _-]" "" slug "${slug}")
  string(REPLACE " " "-" slug "${slug}")
  string(REPLACE "<h${level}>" "<h${level} id=\"${slug}\">" anchored "${heading}")
  string(REPLACE "${heading}" "${anchored}" body "${body}")
endforeach()

# Each code block scrolls sideways inside itself on a narrow screen, so it
# can be focused, to scroll it by the keys, and is named for that.
set(done "")
set(number 0)
string(FIND "${body}" "<pre>" at)
while(at GREATER -1)
  math(EXPR number "${number} + 1")
  string(SUBSTRING "${body}" 0 ${at} before)
  math(EXPR after "${at} + 5")
  string(SUBSTRING "${body}" ${after} -1 body)
  string(APPEND done "${before}<pre tabindex=\"0\" role=\"region\" aria-label=\"Code example ${number}\">")
  string(FIND "${body}" "<pre>" at)
endwhile()
set(body "${done}${body}")

# The page's description: the guide's first paragraph, as text, to its
# first full stop.
set(description "${title}")
string(FIND "${body}" "<p>" first)
string(FIND "${body}" "</p>" last)
if(first GREATER -1 AND last GREATER first)
  math(EXPR first "${first} + 3")
  math(EXPR length "${last} - ${first}")
  string(SUBSTRING "${body}" ${first} ${length} description)
  string(REGEX REPLACE "<[^>]*>|\"" "" description "${description}")
  string(REPLACE "\n" " " description "${description}")
  string(REGEX REPLACE "\\. .*$" "." description "${description}")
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
  list(APPEND made ${file})
endforeach()

# The site carries the guide alone, not the sources and other documents it
# links to: such a link becomes its text, so that none leads nowhere. Links
# within the guide (#...) and to other sites stay.
set(text "([^<]*|<code>[^<]*</code>)")
string(REGEX REPLACE "<a href=\"[^\"#:]+(#[^\"]*)?\">${text}</a>" "\\2" body "${body}")

file(COPY ${STYLE} DESTINATION ${OUTPUT})
cmake_path(GET STYLE FILENAME style)
list(APPEND made physics.html ${style})
file(WRITE ${OUTPUT}/physics.html "<!doctype html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<meta name=\"description\" content=\"${description}\">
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

# What it made, in the site's terms, for the service worker.
cmake_path(GET OUTPUT FILENAME folder)
list(REMOVE_DUPLICATES made)
list(TRANSFORM made PREPEND "${folder}/")
list(JOIN made "\n" made)
file(WRITE ${LIST}.new "${made}\n")
file(COPY_FILE ${LIST}.new ${LIST} ONLY_IF_DIFFERENT)
file(REMOVE ${LIST}.new)
