#pragma once
// Records the largest single request to the global operator new, so a test
// can prove that no memory was reserved for data that does not exist; and the
// most memory held at once through it, so a test can bound what reading an
// input costs beside the input itself.
#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();

// Counts from what is held now.
void ResetPeakHeld();
std::size_t PeakHeldSinceReset();
