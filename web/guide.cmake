# The learners' guide for the site: its documents (docs/students.md,
# docs/teachers.md, docs/physics.md) rendered to HTML by cmark-gfm, tables
# included, each in a page of its own with the guide's stylesheet and a
# line of links to the others; every image they show copied beside them,
# and each a link to itself at full size; and every source file that they
# link to carried as a page of its own text, so that the site carries the
# whole guide and its links work offline and from any host. It writes into LIST the names of the files it made, from the site's
# folder (guide/students.html, ...), one a line, for the service worker to
# keep. Run at build time:
#   cmake -DCMARK_GFM=... -DROOT=<source folder> -DSOURCES=docs/students.md,...
#         -DNAMES=<the documents' names, in the same order, joined by |>
#         -DSTYLE=web/guide.css -DOUTPUT=site/guide -DLIST=guide_files.txt
#         -P web/guide.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" sources "${SOURCES}")
string(REPLACE "|" ";" names "${NAMES}")
cmake_path(GET STYLE FILENAME style)
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT} ${OUTPUT}/source)
set(made ${style})
file(COPY ${STYLE} DESTINATION ${OUTPUT})

# html_text VARIABLE TEXT: TEXT with &, < and > as HTML writes them.
function(html_text variable text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The documents' own pages, by their file in docs/ (students.md:
# students.html), and the line of links to each, with the current one
# marked.
set(pages "")
foreach(source IN LISTS sources)
  cmake_path(GET source STEM stem)
  list(APPEND pages ${stem})
endforeach()
function(document_links variable current prefix)
  set(links "<a href=\"${prefix}../index.html\">Back to the balls</a>")
  foreach(page name IN ZIP_LISTS pages names)
    if(page STREQUAL current)
      string(APPEND links " · <a href=\"${prefix}${page}.html\" aria-current=\"page\">${name}</a>")
    else()
      string(APPEND links " · <a href=\"${prefix}${page}.html\">${name}</a>")
    endif()
  endforeach()
  set(${variable} "${links}" PARENT_SCOPE)
endfunction()

foreach(source IN LISTS sources)
  cmake_path(GET source PARENT_PATH docs)
  cmake_path(GET source STEM stem)
  execute_process(COMMAND ${CMARK_GFM} --smart --extension table ${source}
    OUTPUT_VARIABLE body RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmark-gfm could not render ${source}")
  endif()

  # The page's title is the document's first heading, as text.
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

  # The page's description: the document's first paragraph but its first
  # (the line that says whom it is for), as text, to its first full stop.
  set(description "${title}")
  set(rest "${body}")
  string(FIND "${rest}" "<p><em>" whom)
  string(FIND "${rest}" "<p>" first)
  if(whom GREATER -1 AND whom EQUAL first)
    string(FIND "${rest}" "</p>" last)
    math(EXPR last "${last} + 4")
    string(SUBSTRING "${rest}" ${last} -1 rest)
    string(FIND "${rest}" "<p>" first)
  endif()
  string(FIND "${rest}" "</p>" last)
  if(first GREATER -1 AND last GREATER first)
    math(EXPR first "${first} + 3")
    math(EXPR length "${last} - ${first}")
    string(SUBSTRING "${rest}" ${first} ${length} description)
    string(REGEX REPLACE "<[^>]*>|\"" "" description "${description}")
    string(REPLACE "\n" " " description "${description}")
    string(REGEX REPLACE "\\. .*$" "." description "${description}")
  endif()

  # The images it shows, each a file beside the guide in docs/ (or below
  # it), and each a link to itself, to open at full size.
  string(REGEX MATCHALL "<img src=\"[^\"]*\"" images "${body}")
  list(REMOVE_DUPLICATES images)
  foreach(image IN LISTS images)
    string(REGEX REPLACE "^<img src=\"(.*)\"$" "\\1" file "${image}")
    if(file MATCHES "^[a-z]+:|^/|\\.\\.")
      message(FATAL_ERROR "${source} shows ${file}: the site can carry only images beside it in docs/")
    endif()
    if(NOT EXISTS ${docs}/${file})
      message(FATAL_ERROR "${source} shows ${file}, which is not in ${docs}")
    endif()
    cmake_path(GET file PARENT_PATH folder)
    file(COPY ${docs}/${file} DESTINATION ${OUTPUT}/${folder})
    list(APPEND made ${file})
  endforeach()
  string(REGEX REPLACE "(<img src=\"([^\"]*)\"[^>]*>)" "<a class=\"figure\" href=\"\\2\">\\1</a>" body "${body}")

  # Its links: within it (#...) and to other sites, as they are; to another
  # of the guide's documents, to its page; to a source file (a program, a
  # script), to a copy of its text that the site carries, source/<its path,
  # / as ->.html; to the project's other documents (for contributors) and to
  # folders, their text.
  string(REGEX MATCHALL "<a href=\"[^\"]*\">" links "${body}")
  list(REMOVE_DUPLICATES links)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^<a href=\"([^\"]*)\">$" "\\1" target "${link}")
    if(target MATCHES "^[a-z]+:|^#")
      continue()
    endif()
    string(REGEX REPLACE "#.*$" "" path "${target}")
    string(REGEX MATCH "#.*$" fragment "${target}")
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${docs} NORMALIZE OUTPUT_VARIABLE file)
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${ROOT} OUTPUT_VARIABLE relative)
    cmake_path(GET file STEM linked)
    if(file IN_LIST sources)
      string(REPLACE "${link}" "<a href=\"${linked}.html${fragment}\">" body "${body}")
    elseif(NOT IS_DIRECTORY ${file} AND EXISTS ${file} AND NOT relative MATCHES "^\\.\\.|\\.md$")
      string(REPLACE "/" "-" copy "${relative}")
      set(copy "source/${copy}.html")
      if(NOT EXISTS ${OUTPUT}/${copy})
        file(READ ${file} text)
        html_text(text "${text}")
        document_links(back "" "../")
        file(WRITE ${OUTPUT}/${copy} "<!doctype html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${relative}: the source of Balls</title>
<meta name=\"description\" content=\"${relative}, a file of the source of Balls, as the learners' guide quotes it.\">
<link rel=\"stylesheet\" href=\"../${style}\">
<link rel=\"icon\" type=\"image/png\" href=\"../../balls-32.png\">
</head>
<body>
<nav>${back}</nav>
<main>
<h1>${relative}</h1>
<p>A file of the program's source, as it was when this guide was made.</p>
<pre class=\"source\">${text}</pre>
</main>
</body>
</html>
")
        list(APPEND made ${copy})
      endif()
      string(REPLACE "${link}" "<a href=\"${copy}\">" body "${body}")
    else()
      string(REPLACE "${link}" "<a data-text>" body "${body}")
    endif()
  endforeach()
  string(REGEX REPLACE "<a data-text>([^<]*|<code>[^<]*</code>)</a>" "\\1" body "${body}")

  document_links(nav ${stem} "")
  list(APPEND made ${stem}.html)
  file(WRITE ${OUTPUT}/${stem}.html "<!doctype html>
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
<nav>${nav}</nav>
<main>
${body}</main>
</body>
</html>
")
endforeach()

# What it made, in the site's terms, for the service worker.
cmake_path(GET OUTPUT FILENAME folder)
list(REMOVE_DUPLICATES made)
list(TRANSFORM made PREPEND "${folder}/")
list(JOIN made "\n" made)
file(WRITE ${LIST}.new "${made}\n")
file(COPY_FILE ${LIST}.new ${LIST} ONLY_IF_DIFFERENT)
file(REMOVE ${LIST}.new)
