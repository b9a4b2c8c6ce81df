#pragma once

#include <cstddef>

// How many times the global operator new, in any of its forms, has been
// called in this process. allocation_counter.cpp replaces the operators to
// count; a test executable links it to use this.
std::size_t allocationCount();
