#pragma once

// Writes a double as balls-sim prints every number: in the shortest form
// that reads back to the same bits (as std::to_chars does). Returns the end
// of what it wrote; 32 bytes from first are always enough.
char* writeNumber(char* first, char* last, double value);
