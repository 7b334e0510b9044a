#pragma once
// Clearing the upper halves of the AVX registers before exp-heavy work.
//
// The maths library's exp is AVX-encoded; our arithmetic (built for the x86-64
// baseline) is SSE. While the upper halves of the vector registers are dirty
// (left so by 256-bit code that did not clear them: the window's painting
// runs such code, and a new thread inherits its creator's registers), every
// switch between the two encodings pays a state-transition penalty. A forward
// calculation makes two such switches per exp call, 70 calls per spacing,
// and ran some fifteen times slower in the window than alone. One vzeroupper
// at the start costs a few cycles and ends the penalty.
namespace kestrava {

inline void ClearUpperVectorState() noexcept {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
  // vzeroupper is an invalid instruction without AVX.
  if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace kestrava
