#include "sim/terminal.h"

// Under node, Emscripten's C library takes every stream for a terminal,
// and it writes stderr out a whole line at a time, so a line rewritten in
// place would never show: there is no terminal to speak of.
bool isTerminal(std::FILE* /*stream*/) {
  return false;
}
