// The Runge experiment end to end against the recording viewer: the grid, the tables, the
// ends of the process, and what happens without storage.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "interp/interp.h"
#include "tests/support/doubles/recording_viewer.h"

namespace {

// Compares doubles by bit pattern, so -0.0 and 0.0 count as different and a NaN equals itself;
// equal bits mean exactly the same double.
uint64_t bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

class RungeExperiment : public testing::Test {
 protected:
  // Clears the log and restores default options, so no test inherits a failing allocation or echo
  // setting from another test.
  void SetUp() override { recording::reset(); }

  // Runs the experiment and returns the table the viewer was shown.
  std::vector<double> run(int32_t type, int32_t degree) {
    // Resets again so that two runs in one test each see only their own calls; if a run never
    // reaches FAGLSHOW, the returned table is empty rather than the previous run's.
    recording::reset();
    runge_experiment(type, degree);
    return recording::table_at_show();
  }
  // The shown table is column by column: grid point j (from 1) takes two adjacent doubles, x at
  // 2(j-1) and p at 2(j-1)+1, so j=3 gives x at index 4 and p at index 5.
  static double x_of(const std::vector<double>& t, int j) { return t[2 * (j - 1)]; }
  static double p_of(const std::vector<double>& t, int j) { return t[2 * (j - 1) + 1]; }
};

// The grid must not depend on node kind or degree, and each x must equal, bit for bit,
// (j-1)*grid_step rounded to a double and then minus 5.0.
TEST_F(RungeExperiment, GridIsTheSameInEveryRun) {
  const auto a = run(subdivision_equidistant, 1);
  const auto b = run(subdivision_chebyshev, 37);
  ASSERT_EQ(a.size(), 2000u);
  ASSERT_EQ(b.size(), 2000u);
  for (int j = 1; j <= grid_points; ++j) {
    ASSERT_EQ(bits(x_of(a, j)), bits(x_of(b, j))) << "j=" << j;
    // The product is stored before the subtraction, so the expectation rounds twice; a single
    // fused multiply-add would round once and could differ in the last bit.
    const double product = static_cast<double>(j - 1) * grid_step;  // rounded first
    ASSERT_EQ(bits(x_of(a, j)), bits(product - 5.0)) << "j=" << j;
  }
  EXPECT_EQ(x_of(a, 1), -5.0);
  EXPECT_EQ(x_of(a, 1000), 5.0);
  // With 1000 points, points 500 and 501 straddle zero as an exact mirror pair.
  EXPECT_EQ(x_of(a, 501), -x_of(a, 500));
  EXPECT_NEAR(x_of(a, 501), grid_step / 2, 1e-15);
  // The grid is strictly increasing, so no two points are equal.
  for (int j = 2; j <= grid_points; ++j) ASSERT_LT(x_of(a, j - 1), x_of(a, j));
}

// Shows that the two rounding steps matter: more than ten points are not exact mirrors, and more
// than ten differ from -5 + 10(j-1)/999 computed in one expression.
TEST_F(RungeExperiment, GridIsNotTheNearestDoubleEverywhere) {
  const auto a = run(subdivision_equidistant, 1);
  int asymmetric = 0;
  int off_nearest = 0;
  for (int j = 1; j <= grid_points; ++j) {
    // The mirror of point j is point 1001-j, so 1 pairs with 1000 and 500 with 501.
    if (bits(x_of(a, j)) != bits(-x_of(a, 1001 - j))) ++asymmetric;
    if (bits(x_of(a, j)) != bits(-5.0 + 10.0 * (j - 1) / 999.0)) ++off_nearest;
  }
  EXPECT_GT(asymmetric, 10);
  EXPECT_GT(off_nearest, 10);
}

// At degree 1, f(x) = 1/(x*x+1) is 1/26 at both ends -5 and 5, so the interpolant is that constant
// at every grid point, bit for bit.
TEST_F(RungeExperiment, DegreeOneIsTheConstantOneOver26) {
  const auto t = run(subdivision_equidistant, 1);
  ASSERT_EQ(t.size(), 2000u);
  for (int j = 1; j <= grid_points; ++j) ASSERT_EQ(bits(p_of(t, j)), bits(1.0 / 26.0)) << j;
}

// The left maximum at j=31 and the right one at j=970 are mirror points (1001-31=970).
TEST_F(RungeExperiment, EquidistantDegreeTenOvershootsNearTheEnds) {
  const auto t = run(subdivision_equidistant, 10);
  int argmax_left = 1;
  // The strict > keeps the first index when values tie.
  for (int j = 1; j <= 500; ++j)
    if (p_of(t, j) > p_of(t, argmax_left)) argmax_left = j;
  int argmax_right = 501;
  for (int j = 501; j <= 1000; ++j)
    if (p_of(t, j) > p_of(t, argmax_right)) argmax_right = j;
  EXPECT_EQ(argmax_left, 31);
  EXPECT_EQ(argmax_right, 970);
  EXPECT_GT(p_of(t, 31), 1.9);
  EXPECT_LT(p_of(t, 31), 1.96);
  EXPECT_NEAR(x_of(t, 31), -4.7, 0.01);
}

// Against f(x) = 1/(x*x+1), the largest error at degree 10 with Chebyshev nodes must lie between
// 0.09 and 0.12.
TEST_F(RungeExperiment, ChebyshevDegreeTenStaysClose) {
  const auto t = run(subdivision_chebyshev, 10);
  double worst = 0.0;
  for (int j = 1; j <= grid_points; ++j) {
    const double x = x_of(t, j);
    worst = std::max(worst, std::abs(p_of(t, j) - 1.0 / (x * x + 1.0)));
  }
  EXPECT_GT(worst, 0.09);
  EXPECT_LT(worst, 0.12);
}

// At degree 50 with equidistant nodes, the largest |p| is about 4.8 million, at j=996, near
// x=4.96.
TEST_F(RungeExperiment, EquidistantDegreeFiftyReachesMillions) {
  const auto t = run(subdivision_equidistant, 50);
  int argmax = 1;
  for (int j = 1; j <= grid_points; ++j)
    if (std::abs(p_of(t, j)) > std::abs(p_of(t, argmax))) argmax = j;
  EXPECT_EQ(argmax, 996);
  EXPECT_NEAR(std::abs(p_of(t, argmax)), 4.8e6, 0.2e6);
  EXPECT_NEAR(x_of(t, argmax), 4.96, 0.01);
}

// FNV-1a over the bit patterns of the whole table.
uint64_t table_hash(const std::vector<double>& t) {
  // FNV-1a with the 64-bit offset basis and prime: xor each byte, then multiply.
  uint64_t h = UINT64_C(0xcbf29ce484222325);
  for (double v : t) {
    uint64_t b = bits(v);
    for (int i = 0; i < 8; ++i) {
      // Bytes are taken from the least significant end, so the hash depends only on the bit
      // pattern and not on the machine's byte order.
      h ^= (b >> (8 * i)) & 0xFF;
      h *= UINT64_C(0x100000001b3);
    }
  }
  return h;
}

// The equidistant tables are fixed to the last bit by the order of operations; these hashes
// come from a separate implementation of the same steps in another language.
struct golden {
  int32_t degree;
  uint64_t hash;
};
// One hash per checked degree, each over the whole 2000-double equidistant table.
constexpr golden equidistant_tables[] = {
    {1, UINT64_C(0x5A06CC39E7355A31)},  {2, UINT64_C(0xC1E71AFF7008D021)},
    {3, UINT64_C(0xB0C9974AADE32A75)},  {10, UINT64_C(0xD3A89B995F81B290)},
    {21, UINT64_C(0x3FB5770D5CC06696)}, {50, UINT64_C(0x37B2C3EC17EBA569)},
};

// EXPECT rather than ASSERT, so every mismatching degree is reported in one run.
TEST_F(RungeExperiment, EquidistantTablesAreBitExact) {
  for (const golden& g : equidistant_tables) {
    const auto t = run(subdivision_equidistant, g.degree);
    EXPECT_EQ(table_hash(t), g.hash) << "degree " << g.degree;
  }
}

// For these types and valid degrees, runge_experiment returns without any viewer call, not even
// agl_allocate.
TEST_F(RungeExperiment, OtherTypesComputeAndShowNothing) {
  for (int32_t type : {0, 4, -1, 1000}) {
    for (int32_t degree : {1, 10, 50}) {
      recording::reset();
      runge_experiment(type, degree);
      EXPECT_TRUE(recording::calls().empty()) << "type " << type << " degree " << degree;
    }
  }
}

// With fail_allocation set, agl_allocate returns 1 and leaves base at 0. The log then holds only
// that call, and base was already 0 when it was made.
TEST_F(RungeExperiment, NoStorageMeansNoWriteAndNoFurtherCall) {
  recording::settings().fail_allocation = true;
  runge_experiment(subdivision_equidistant, 10);
  EXPECT_EQ(recording::names(), std::vector<std::string>{"agl_allocate"});
  EXPECT_EQ(recording::calls()[0].words.base, 0u);
  // A later run works as usual.
  EXPECT_EQ(run(subdivision_equidistant, 1).size(), 2000u);
}

struct ending {
  int32_t type;
  int32_t degree;
};

class RungeExperimentEnds : public testing::TestWithParam<ending> {};

// The test runs in a child process. echo_calls prints a line on stderr for each viewer call, so
// empty stderr with exit code 0 means the process ended before any call. If runge_experiment
// returned instead, "returned" and status 3 fail both matchers.
TEST_P(RungeExperimentEnds, WithStatusZeroBeforeAnyViewerCall) {
  const ending e = GetParam();
  EXPECT_EXIT(
      {
        recording::settings().echo_calls = true;
        runge_experiment(e.type, e.degree);
        std::fprintf(stderr, "returned\n");
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "^$");
}

// Degrees outside 1..50 for types 1 and 2, type 3 at any degree, and type 0 with degree 0 all end
// the process. Type 0 with degrees 1, 10 and 50 returns instead, as the test above shows.
INSTANTIATE_TEST_SUITE_P(InvalidChoices, RungeExperimentEnds,
                         testing::Values(ending{1, 0}, ending{2, -1}, ending{1, 51}, ending{3, 51},
                                         ending{0, 0}, ending{3, 5}, ending{3, 1}, ending{3, 50},
                                         ending{2, INT32_MIN}, ending{1, INT32_MAX}));

// 50 is the highest accepted degree (51 ends the process); the run completes and its last viewer
// call is agl_deallocate.
TEST_F(RungeExperiment, DegreeFiftyRunsNormally) {
  EXPECT_EQ(run(subdivision_chebyshev, 50).size(), 2000u);
  EXPECT_EQ(recording::names().back(), "agl_deallocate");
}

}  // namespace
