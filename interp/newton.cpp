/*
 * Builds the Newton coefficients of the points with the kernel that newton_path picks, then
 * evaluates the nested form at t. Both AVX-512 paths compute and evaluate on their own and return
 * at once; every other path fills c for the shared loop below.
 */
#include "interp/interp.h"
#include "interp/newton_kernels.h"
#include "interp/newton_path.h"

// The reference: in place, the inner loop downwards so that c[i - 1] still holds order k - 1.
void divided_differences_scalar(const node_array& x, const node_array& y, const int32_t& n,
                                node_array& c) {
  // After row k, c[i] for every i >= k holds the order-k difference. For n = 1, one row gives c[1]
  // = (y1 - y0) / (x1 - x0).
  for (int32_t k = 0; k <= n; ++k) c[k] = y[k];
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t i = n; i >= k; --i) {
      const double numerator = c[i] - c[i - 1];
      const double denominator = x[i] - x[i - k];
      c[i] = numerator / denominator;
    }
  }
}

void newton_interpolate(const node_array& x, const node_array& y, const int32_t& n, const double& t,
                        double& result) {
  // A negative n gives no coefficients to read, so the result is zero.
  if (n < 0) {
    result = 0.0;  // no points: the zero polynomial
    return;
  }
  double c[max_nodes];
  switch (newton_path()) {
#if defined(RUNGE_NEWTON_WIDE)
    case newton_path_avx512:
      newton_interpolate_avx512(x, y, n, t, result);
      return;
    case newton_path_avx512vl:
      newton_interpolate_avx512vl(x, y, n, t, result);
      return;
    case newton_path_avx2:
      divided_differences_avx2(x, y, n, c);
      break;
#endif
    case newton_path_sse2:
      divided_differences_sse2(x, y, n, c);
      break;
    default:
      divided_differences_scalar(x, y, n, c);
      break;
  }
  // Nested evaluation from the highest order down: p = c_n, then p = (t - x_i) * p + c_i. For n =
  // 1 this is c1 * (t - x0) + c0.
  double p = c[n];
  for (int32_t i = n - 1; i >= 0; --i) {
    const double d = t - x[i];
    const double q = d * p;
    p = q + c[i];
  }
  result = p;
}
