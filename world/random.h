#pragma once

#include <cstdint>

// The scene's own pseudo-random generator. It starts from 1 and is never
// reseeded, so the pastel colours are the same on every run and platform
// (a platform's rand() may give another sequence from the same seed).
extern std::uint32_t randomState;

// Advances randomState and returns bits 16 to 30 of it: 0 ... 32767.
int nextRandom();
