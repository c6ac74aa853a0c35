#include <cmath>

#include "interp/interp.h"

namespace {

// n + 1 with the wrap-around of 32-bit arithmetic, so that the pass count test never
// overflows.
int32_t pass_count(const int32_t& n) {
  return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
}

}  // namespace

void equidistant_nodes(const int32_t& n, node_array& x) {
  // Computed before the pass count test: with n = 0 the step is +inf and the node NaN.
  const double h = 10.0 / static_cast<double>(n);
  const int32_t passes = pass_count(n);
  if (passes <= 0) return;
  double i = 0.0;
  for (int32_t k = 0; k < passes; ++k) {
    const double p = h * i;
    x[k] = p - 5.0;
    i = i + 1.0;
  }
}

void chebyshev_nodes(const int32_t& n, node_array& x) {
  const int32_t passes = pass_count(n);
  if (passes <= 0) return;
  const double d = static_cast<double>(passes) * 2.0;
  double i = 0.0;
  for (int32_t k = 0; k < passes; ++k) {
    double a = i * 2.0;
    a = a + 1.0;
    a = a * pi_double;
    a = a / d;
    const double c = std::cos(a);
    x[k] = c * 5.0;
    i = i + 1.0;
  }
}
