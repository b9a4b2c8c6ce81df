#pragma once

// Writes a double in the shortest form that reads back to the same bits,
// exactly as std::to_chars(first, last, value) does: the fewest significant
// digits that round-trip (the nearest such digits where there is a choice),
// written fixed or scientific, whichever is shorter, fixed on a tie; the
// infinities as inf and -inf, and NaN as nan, or -nan with its sign bit set.
// For standard libraries that have no floating-point to_chars (that of
// WebAssembly, here); the others use theirs. Returns the end of what it
// wrote; 32 bytes are always enough.
char* writeShortestDouble(char* first, double value);
