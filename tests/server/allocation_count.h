// The number of allocations made through operator new since the program started.
#pragma once

#include <cstddef>

std::size_t HeapAllocations();
