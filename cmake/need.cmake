# balls_need(FOUND PACKAGE WHAT): unless the variable FOUND is true, stops the
# configure, saying that WHAT was not found and naming PACKAGE, the Debian
# package that provides it (the build's own are listed in debian/control,
# the tests' in scripts/lib.sh).
function(balls_need found package what)
  if(NOT ${found})
    message(FATAL_ERROR "${what} was not found: install it (Debian: ${package}; as root, "
      "apt-get install ${package})")
  endif()
endfunction()
