#include "sim/binary_output.h"

// POSIX streams never translate line endings.
void useBinaryStdout() {}
