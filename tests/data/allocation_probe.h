#pragma once
// Records the largest single request to the global operator new, so a test
// can prove that no memory was reserved for data that does not exist.
#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();
