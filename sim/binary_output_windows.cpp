/*
 * Puts stdout's descriptor in binary mode through the Microsoft C runtime.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "sim/binary_output.h"

void useBinaryStdout() {
  _setmode(_fileno(stdout), _O_BINARY);
}
