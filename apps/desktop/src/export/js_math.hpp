#pragma once

#include <cmath>

namespace quilmora::exporting {

// JavaScript's Math.round, which the page's encoders use: the nearest integer, halves towards +infinity. Not
// floor(x + 0.5), which gives 1 for the largest double below one half.
inline double js_round(double x) {
  const double down = std::floor(x);
  return x - down >= 0.5 ? down + 1 : down;
}

}  // namespace quilmora::exporting
