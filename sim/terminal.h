#pragma once

#include <cstdio>

// True when the stream goes to a terminal (on Windows, a console), where
// someone may be watching it; false for a file or a pipe.
bool isTerminal(std::FILE* stream);
