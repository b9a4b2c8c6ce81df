/*
 * Asks the Windows C runtime, whose _isatty promises only nonzero, not 1.
 */
#include <io.h>

#include "sim/terminal.h"

bool isTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}
