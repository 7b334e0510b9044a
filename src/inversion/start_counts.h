#pragma once
// What the start counts of an automatic fit say about it.
#include "inversion/fit_result.h"

namespace kestrava {

// Whether an automatic search of several starts reached its model from one
// of them alone, so that a better model may have been missed: the one rule
// the page's RMS line, the report's figures and kestrava-cli's tables warn by.
inline bool OneStartAloneFoundIt(const FitResult& result) {
  return result.startsTried > 1 && result.startsReachingBest <= 1;
}

}  // namespace kestrava
