// The divided-difference step of newton_interpolate, once per path: c_k = f[x_0, ..., x_k]
// for k = 0..n from the values y, with 0 <= n <= max_degree. The vector paths run each order
// as a row of independent lanes; a lane's quotient is (c_i - c_(i-1)) / (x_i - x_(i-k)) with
// both differences rounded first, exactly as in the scalar routine.
#pragma once

#include "interp/interp.h"

void divided_differences_scalar(const node_array& x, const node_array& y, const int32_t& n,
                                node_array& c);
void divided_differences_sse2(const node_array& x, const node_array& y, const int32_t& n,
                              node_array& c);
#if defined(RUNGE_NEWTON_WIDE)
void divided_differences_avx2(const node_array& x, const node_array& y, const int32_t& n,
                              node_array& c);
void divided_differences_avx512(const node_array& x, const node_array& y, const int32_t& n,
                                node_array& c);
void divided_differences_avx512vl(const node_array& x, const node_array& y, const int32_t& n,
                                  node_array& c);

// The whole of newton_interpolate on the AVX-512 paths: the table in registers, evaluated
// from them.
void newton_interpolate_avx512(const node_array& x, const node_array& y, const int32_t& n,
                               const double& t, double& result);
void newton_interpolate_avx512vl(const node_array& x, const node_array& y, const int32_t& n,
                                 const double& t, double& result);

// True when the table takes clearly less time at 512 bits than at 256 here (measured).
bool avx512_full_width_divides_faster();
#endif
