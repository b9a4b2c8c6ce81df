/*
 * Asks POSIX isatty, which returns 1 for a terminal, otherwise 0.
 */
#include <unistd.h>

#include "sim/terminal.h"

bool isTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}
