#include "interp/interp.h"

void newton_interpolate(const node_array& x, const node_array& y, const int32_t& n, const double& t,
                        double& result) {
  if (n < 0) {
    result = 0.0;  // no points: the zero polynomial
    return;
  }
  double c[max_nodes];
  for (int32_t k = 0; k <= n; ++k) c[k] = y[k];
  // In place, the inner loop downwards so that c[i - 1] still holds order k - 1.
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t i = n; i >= k; --i) {
      const double numerator = c[i] - c[i - 1];
      const double denominator = x[i] - x[i - k];
      c[i] = numerator / denominator;
    }
  }
  double p = c[n];
  for (int32_t i = n - 1; i >= 0; --i) {
    const double d = t - x[i];
    const double q = d * p;
    p = q + c[i];
  }
  result = p;
}
