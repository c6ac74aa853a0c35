// Node generators and Newton interpolation: exact bits where the order of operations fixes
// them, tolerances in ulps where the platform's cosine enters.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "interp/interp.h"

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

uint64_t bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

// Distance in units in the last place between two finite doubles of the same sign.
int64_t ulps(double a, double b) {
  const auto ia = static_cast<int64_t>(bits(a));
  const auto ib = static_cast<int64_t>(bits(b));
  return ia > ib ? ia - ib : ib - ia;
}

TEST(Constants, BitPatternsGiveTheNamedValues) {
  EXPECT_EQ(bits(grid_step), UINT64_C(0x3F848020CD014802));
  EXPECT_EQ(grid_step, 0.01001001001001001);
  EXPECT_EQ(pi_double, 3.141592653589793);
  // 10/999 computed at run time happens to round to the same double; the constant does not
  // depend on that.
  EXPECT_LT(std::abs(grid_step - 10.0 / 999.0), 1e-18);
}

TEST(EquidistantNodes, SmallDegreesAreExact) {
  node_array x{};
  equidistant_nodes(1, x);
  EXPECT_EQ(x[0], -5.0);
  EXPECT_EQ(x[1], 5.0);
  equidistant_nodes(2, x);
  EXPECT_EQ(x[0], -5.0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 5.0);
}

TEST(EquidistantNodes, EveryDegreeSpansTheIntervalStrictlyIncreasing) {
  for (int32_t n = 1; n <= max_degree; ++n) {
    node_array x{};
    equidistant_nodes(n, x);
    EXPECT_EQ(x[0], -5.0) << "n=" << n;
    EXPECT_EQ(x[n], 5.0) << "n=" << n;
    for (int32_t k = 1; k <= n; ++k) EXPECT_LT(x[k - 1], x[k]) << "n=" << n << " k=" << k;
  }
}

TEST(EquidistantNodes, StepIsRoundedBeforeTheProduct) {
  // 10/3 is rounded first, so the inner nodes of n = 3 are not mirror images.
  node_array x{};
  equidistant_nodes(3, x);
  const double h = 10.0 / 3.0;
  EXPECT_EQ(bits(x[1]), bits(h - 5.0));
  EXPECT_EQ(bits(x[2]), bits(h * 2.0 - 5.0));
  EXPECT_NE(bits(-x[1]), bits(x[2]));
  EXPECT_LE(ulps(-x[1], x[2]), 2);
}

TEST(EquidistantNodes, OutsideTheCallersRange) {
  node_array x;
  for (double& v : x) v = 42.0;
  equidistant_nodes(-1, x);  // n + 1 <= 0: nothing written
  equidistant_nodes(std::numeric_limits<int32_t>::min(), x);
  EXPECT_EQ(x[0], 42.0);
  equidistant_nodes(0, x);  // step +inf, 0 * inf is NaN; exceptions are masked
  EXPECT_TRUE(std::isnan(x[0]));
  EXPECT_EQ(x[1], 42.0);
}

TEST(ChebyshevNodes, DegreeOneIsASymmetricPairUpToTheCosine) {
  node_array x{};
  chebyshev_nodes(1, x);
  const double expected = 5.0 * std::cos(pi_double / 4.0);
  EXPECT_GT(x[0], 0.0);
  EXPECT_LE(ulps(x[0], expected), 2);
  EXPECT_LE(ulps(-x[1], expected), 2);
}

TEST(ChebyshevNodes, DegreeFour) {
  node_array x{};
  chebyshev_nodes(4, x);
  const double a = 5.0 * std::cos(pi_double / 10.0);
  const double b = 5.0 * std::cos(3.0 * pi_double / 10.0);
  EXPECT_LE(ulps(x[0], a), 2);
  EXPECT_LE(ulps(x[1], b), 2);
  EXPECT_NEAR(x[2], 3.06e-16, 0.01e-16);  // cos of the double just below pi/2, times 5
  EXPECT_LE(ulps(-x[3], b), 2);
  EXPECT_LE(ulps(-x[4], a), 2);
}

TEST(ChebyshevNodes, EveryDegreeStrictlyDecreasingInsideTheInterval) {
  for (int32_t n = 1; n <= max_degree; ++n) {
    node_array x{};
    chebyshev_nodes(n, x);
    EXPECT_LT(x[0], 5.0) << "n=" << n;
    EXPECT_GT(x[n], -5.0) << "n=" << n;
    for (int32_t k = 1; k <= n; ++k) EXPECT_GT(x[k - 1], x[k]) << "n=" << n << " k=" << k;
    if (n % 2 == 0) {
      EXPECT_NE(x[n / 2], 0.0) << "n=" << n;
      EXPECT_LT(std::abs(x[n / 2]), 2e-15) << "n=" << n;
    }
  }
}

TEST(ChebyshevNodes, OutsideTheCallersRange) {
  node_array x;
  for (double& v : x) v = 42.0;
  chebyshev_nodes(-1, x);
  EXPECT_EQ(x[0], 42.0);
  chebyshev_nodes(0, x);  // the single node 5 cos(pi / 2)
  EXPECT_NEAR(x[0], 3.06e-16, 0.01e-16);
  EXPECT_EQ(x[1], 42.0);
}

// The three-node case, where every step of the divided differences is known exactly.
class NewtonThreeNodes : public testing::Test {
 protected:
  node_array x{-5.0, 0.0, 5.0};
  node_array y{1.0 / 26.0, 1.0, 1.0 / 26.0};
  double at(double t) {
    double p = 0.0;
    newton_interpolate(x, y, 2, t, p);
    return p;
  }
};

TEST_F(NewtonThreeNodes, PassesThroughTheNodesExactly) {
  EXPECT_EQ(at(0.0), 1.0);
  EXPECT_EQ(bits(at(-5.0)), bits(1.0 / 26.0));
  EXPECT_EQ(bits(at(5.0)), bits(1.0 / 26.0));
}

TEST_F(NewtonThreeNodes, BetweenTheNodes) {
  // p(t) = 1/26 + 5/26 (t + 5) - 1/26 (t + 5) t with the rounded coefficients.
  const double c0 = 1.0 / 26.0;
  const double c1 = (1.0 - c0) / 5.0;
  const double c2 = (((c0 - 1.0) / 5.0) - c1) / 10.0;
  EXPECT_EQ(bits(c1), bits((1.0 - 1.0 / 26.0) / 5.0));
  EXPECT_NEAR(c1, 5.0 / 26.0, 2 * eps);
  EXPECT_NEAR(c2, -1.0 / 26.0, 2 * eps);
  const double t = 2.5;
  const double expected = ((t - 0.0) * c2 + c1) * (t + 5.0) + c0;
  EXPECT_EQ(bits(at(t)), bits(expected));
  EXPECT_NEAR(at(t), 19.75 / 26.0, 4 * eps);
}

TEST_F(NewtonThreeNodes, LeavesItsInputsUnchanged) {
  at(1.25);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(bits(y[0]), bits(1.0 / 26.0));
  EXPECT_EQ(at(1.25), at(1.25));
}

TEST(Newton, DegreeOneIsConstantAtEqualValues) {
  node_array x{-5.0, 5.0};
  node_array y{1.0 / 26.0, 1.0 / 26.0};
  for (double t : {-5.0, -4.99, -1.0, 0.0, 0.005, 3.3, 5.0}) {
    double p = 0.0;
    newton_interpolate(x, y, 1, t, p);
    EXPECT_EQ(bits(p), bits(1.0 / 26.0)) << "t=" << t;
  }
}

TEST(Newton, DegreeZeroGivesTheSingleValue) {
  node_array x{1.5};
  node_array y{0.25};
  double p = 0.0;
  newton_interpolate(x, y, 0, 3.0, p);
  EXPECT_EQ(p, 0.25);
}

// Runge samples at the nodes, as the experiment takes them.
void runge_samples(const node_array& x, int32_t n, node_array& y) {
  for (int32_t i = 0; i <= n; ++i) y[i] = 1.0 / (x[i] * x[i] + 1.0);
}

double worst_miss_at_nodes(int32_t n) {
  node_array x{};
  node_array y{};
  equidistant_nodes(n, x);
  runge_samples(x, n, y);
  double worst = 0.0;
  for (int32_t i = 0; i <= n; ++i) {
    double p = 0.0;
    newton_interpolate(x, y, n, x[i], p);
    worst = std::max(worst, std::abs(p - y[i]));
  }
  return worst;
}

TEST(Newton, RoundingDominatesAtHighDegree) {
  EXPECT_LT(worst_miss_at_nodes(10), 1e-13);
  const double miss50 = worst_miss_at_nodes(50);
  EXPECT_GT(miss50, 0.3);
  EXPECT_LT(miss50, 1.5);
}

}  // namespace
