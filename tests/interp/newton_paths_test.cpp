// Every path of the divided differences against the scalar routine, bit for bit:
// 1. the coefficients of all 100 node sets of the experiment (both kinds, degrees 1..50);
// 2. the 1000-point tables through newton_interpolate with each path in use;
// 3. inputs that divide by zero, and the exception flags each path leaves;
// 4. choosing a path, and falling back when the machine lacks it.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "interp/interp.h"
#include "interp/newton_kernels.h"
#include "interp/newton_path.h"

namespace {

uint64_t bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

using kernel = void (*)(const node_array&, const node_array&, const int32_t&, node_array&);

kernel kernel_of(int32_t path) {
  switch (path) {
    case newton_path_sse2:
      return divided_differences_sse2;
#if defined(RUNGE_NEWTON_WIDE)
    case newton_path_avx2:
      return divided_differences_avx2;
    case newton_path_avx512vl:
      return divided_differences_avx512vl;
    case newton_path_avx512:
      return divided_differences_avx512;
#endif
    default:
      return divided_differences_scalar;
  }
}

constexpr int32_t vector_paths[] = {newton_path_sse2, newton_path_avx2, newton_path_avx512vl,
                                    newton_path_avx512};

// The experiment's nodes and Runge samples.
void experiment_inputs(int32_t type, int32_t n, node_array& x, node_array& y) {
  if (type == subdivision_equidistant)
    equidistant_nodes(n, x);
  else
    chebyshev_nodes(n, x);
  for (int32_t i = 0; i <= n; ++i) {
    double s = x[i] * x[i];
    s = s + 1.0;
    y[i] = 1.0 / s;
  }
}

class NewtonPaths : public testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    saved_ = newton_path();
    if (!newton_path_available(GetParam()))
      GTEST_SKIP() << newton_path_name(GetParam()) << " is not available here";
    std::printf("path %s\n", newton_path_name(GetParam()));
  }
  void TearDown() override { newton_use_path(saved_); }
  int32_t saved_ = newton_path_scalar;
};

TEST_P(NewtonPaths, CoefficientsOfEveryTableMatchTheScalarRoutine) {
  const kernel run = kernel_of(GetParam());
  for (int32_t type : {subdivision_equidistant, subdivision_chebyshev}) {
    for (int32_t n = 0; n <= max_degree; ++n) {
      node_array x{};
      node_array y{};
      experiment_inputs(type, n, x, y);
      node_array expected;
      node_array actual;
      // Different garbage above n in each, so that a lane read beyond n shows.
      for (int32_t i = 0; i < max_nodes; ++i) expected[i] = 1.0, actual[i] = -3.0;
      divided_differences_scalar(x, y, n, expected);
      run(x, y, n, actual);
      for (int32_t i = 0; i <= n; ++i)
        ASSERT_EQ(bits(actual[i]), bits(expected[i])) << "type " << type << " n " << n << " c" << i;
      for (int32_t i = n + 1; i < max_nodes; ++i)
        ASSERT_EQ(actual[i], -3.0) << "written above n: type " << type << " n " << n << " c" << i;
    }
  }
}

TEST_P(NewtonPaths, TablesOfBothKindsAndEveryDegreeMatchTheScalarPath) {
  for (int32_t type : {subdivision_equidistant, subdivision_chebyshev}) {
    for (int32_t n = 1; n <= max_degree; ++n) {
      node_array x{};
      node_array y{};
      experiment_inputs(type, n, x, y);
      double d = 0.0;
      for (int32_t j = 1; j <= grid_points; ++j) {
        double t = d * grid_step;
        t = t - 5.0;
        double expected = 0.0;
        double actual = 0.0;
        ASSERT_EQ(newton_use_path(newton_path_scalar), newton_path_scalar);
        newton_interpolate(x, y, n, t, expected);
        ASSERT_EQ(newton_use_path(GetParam()), GetParam());
        newton_interpolate(x, y, n, t, actual);
        ASSERT_EQ(bits(actual), bits(expected)) << "type " << type << " n " << n << " j " << j;
        d = d + 1.0;
      }
    }
  }
}

// Repeated nodes make zero denominators; infinities and NaN must come out the same, and the
// lanes outside a row must not raise flags of their own.
TEST_P(NewtonPaths, ZeroDenominatorsGiveTheSameBitsAndFlags) {
  const kernel run = kernel_of(GetParam());
  for (int32_t n = 1; n <= max_degree; ++n) {
    for (int32_t repeat = 0; repeat < n; repeat += 7) {
      node_array x{};
      node_array y{};
      experiment_inputs(subdivision_equidistant, n, x, y);
      x[repeat + 1] = x[repeat];
      y[repeat] = repeat % 2 ? -0.0 : 0.0;
      node_array expected;
      node_array actual;
      const int flags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
      std::feclearexcept(FE_ALL_EXCEPT);
      divided_differences_scalar(x, y, n, expected);
      const int expected_flags = std::fetestexcept(flags);
      std::feclearexcept(FE_ALL_EXCEPT);
      run(x, y, n, actual);
      const int actual_flags = std::fetestexcept(flags);
      std::feclearexcept(FE_ALL_EXCEPT);
      EXPECT_EQ(actual_flags, expected_flags) << "n " << n << " repeat " << repeat;
      for (int32_t i = 0; i <= n; ++i)
        ASSERT_EQ(bits(actual[i]), bits(expected[i])) << "n " << n << " repeat " << repeat;
    }
  }
}

// Ordinary tables raise no flag but inexact on any path.
TEST_P(NewtonPaths, OrdinaryTablesRaiseNoFlagButInexact) {
  const kernel run = kernel_of(GetParam());
  for (int32_t type : {subdivision_equidistant, subdivision_chebyshev}) {
    for (int32_t n = 1; n <= max_degree; ++n) {
      node_array x{};
      node_array y{};
      experiment_inputs(type, n, x, y);
      node_array c;
      std::feclearexcept(FE_ALL_EXCEPT);
      run(x, y, n, c);
      EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0)
          << "type " << type << " n " << n;
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

INSTANTIATE_TEST_SUITE_P(EveryVectorPath, NewtonPaths, testing::ValuesIn(vector_paths),
                         [](const testing::TestParamInfo<int32_t>& param) {
                           return std::string(newton_path_name(param.param));
                         });

TEST(NewtonPathChoice, NamesAndCodesRoundTrip) {
  for (int32_t path = newton_path_scalar; path < newton_path_count; ++path)
    EXPECT_EQ(newton_path_code(newton_path_name(path)), path);
  EXPECT_EQ(newton_path_code("avx"), -1);
  EXPECT_EQ(newton_path_code(""), -1);
  EXPECT_STREQ(newton_path_name(7), "unknown");
}

TEST(NewtonPathChoice, AnUnavailablePathFallsBackToTheBest) {
  const int32_t saved = newton_path();
  EXPECT_TRUE(newton_path_available(newton_path_scalar));
  EXPECT_TRUE(newton_path_available(newton_path_sse2));  // the baseline of every target
  EXPECT_FALSE(newton_path_available(-1));
  EXPECT_FALSE(newton_path_available(newton_path_count));
  const int32_t best = newton_best_path();
  EXPECT_TRUE(newton_path_available(best));
  // The best path is of the widest instruction set here: either AVX-512 width if it has
  // AVX-512 (the two are available together), else the widest one there is.
  const bool avx512 = newton_path_available(newton_path_avx512);
  EXPECT_EQ(newton_path_available(newton_path_avx512vl), avx512);
  if (avx512) {
    EXPECT_TRUE(best == newton_path_avx512 || best == newton_path_avx512vl) << best;
  } else {
    for (int32_t path = best + 1; path < newton_path_count; ++path)
      EXPECT_FALSE(newton_path_available(path)) << path;
  }
  EXPECT_EQ(newton_best_path(), best);  // measured once, the same choice after
  EXPECT_EQ(newton_use_path(newton_path_count), best);
  EXPECT_EQ(newton_path(), best);
  EXPECT_EQ(newton_use_path(newton_path_scalar), newton_path_scalar);
  EXPECT_EQ(newton_path(), newton_path_scalar);
  std::printf("best path here: %s\n", newton_path_name(best));
  newton_use_path(saved);
}

}  // namespace
