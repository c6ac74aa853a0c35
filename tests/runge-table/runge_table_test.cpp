// runge-table as a user runs it: its arguments, its exit status and its output, for every
// degree of both kinds.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct result {
  // Stays -1 if popen fails or the child did not exit normally.
  int status = -1;
  std::string out;
};

result run(const std::string& args) {
  // 2>&1 merges stderr into the captured text, so error messages count as output lines.
  const std::string command = std::string(RUNGE_TABLE) + " " + args + " 2>&1";
  result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, got);
  const int raw = pclose(pipe);
  // A child killed by a signal has no exit status and is reported as -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// getline strips the newline, so text ending in '\n' gives no trailing empty line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct bad_call {
  const char* args;
  const char* message;
};

class RungeTableRefuses : public testing::TestWithParam<bad_call> {};

// Every refusal must end with status 2 and print exactly one line that contains the expected
// fragment.
TEST_P(RungeTableRefuses, WithOneLineAndStatusTwo) {
  const result r = run(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.out;
  const auto l = lines(r.out);
  ASSERT_EQ(l.size(), 1u) << r.out;
  EXPECT_NE(l[0].find(GetParam().message), std::string::npos) << l[0];
}

// --max-error takes no other option, whichever side of it the other option is on.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, RungeTableRefuses,
    testing::Values(bad_call{"--type other --degree 5", "unknown type"},
                    bad_call{"--type equidistant --degree 0", "degree"},
                    bad_call{"--type equidistant --degree 51", "degree"},
                    bad_call{"--type chebyshev --degree -3", "degree"},
                    bad_call{"--type chebyshev --degree 5x", "degree"},
                    bad_call{"--type chebyshev --degree 1.5", "degree"},
                    bad_call{"--type chebyshev --degree", "missing value"},
                    bad_call{"--degree 5", "missing --type"},
                    bad_call{"--type equidistant", "missing --degree"},
                    bad_call{"--type equidistant --degree 5 --verbose", "unknown option"},
                    bad_call{"--max-error --degree 5", "no other option"},
                    bad_call{"--type chebyshev --max-error", "no other option"},
                    bad_call{"--max-error --hex", "no other option"}));

TEST(RungeTable, HelpPrintsUsage) {
  const result r = run("--help");
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 matches only at the start, so "usage: runge-table" must begin the
  // output.
  EXPECT_EQ(r.out.rfind("usage: runge-table", 0), 0u) << r.out;
}

uint64_t parse_hex(const std::string& s) {
  // Base 16 without a "0x" prefix; text that does not parse gives 0 with no error.
  return std::strtoull(s.c_str(), nullptr, 16);
}

// Every table of both kinds, in both formats: 1001 lines, and the decimal form reads back to
// exactly the bits of the hex form.
TEST(RungeTable, EveryTableRoundTrips) {
  // Runs 200 processes: 2 kinds, 50 degrees, 2 formats.
  for (const char* type : {"equidistant", "chebyshev"}) {
    for (int degree = 1; degree <= 50; ++degree) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(degree));
      const std::string args =
          std::string("--type ") + type + " --degree " + std::to_string(degree);
      const result text = run(args);
      const result hex = run(args + " --hex");
      ASSERT_EQ(text.status, 0);
      ASSERT_EQ(hex.status, 0);
      const auto t = lines(text.out);
      const auto h = lines(hex.out);
      // One header line plus one line per each of the 1000 grid points.
      ASSERT_EQ(t.size(), 1001u);
      ASSERT_EQ(h.size(), 1001u);
      EXPECT_EQ(t[0], "x,p");
      EXPECT_EQ(h[0], "x,p");
      for (std::size_t i = 1; i < t.size(); ++i) {
        const auto comma = t[i].find(',');
        ASSERT_NE(comma, std::string::npos);
        const double x = std::strtod(t[i].substr(0, comma).c_str(), nullptr);
        const double p = std::strtod(t[i].substr(comma + 1).c_str(), nullptr);
        // A hex line is 16 hex digits, a comma and 16 hex digits.
        ASSERT_EQ(h[i].size(), 33u) << h[i];
        // Bit equality means the decimal text round-trips: strtod reads it back to exactly the
        // double written in hex.
        ASSERT_EQ(std::bit_cast<uint64_t>(x), parse_hex(h[i].substr(0, 16))) << t[i];
        ASSERT_EQ(std::bit_cast<uint64_t>(p), parse_hex(h[i].substr(17))) << t[i];
      }
      if (degree == 1 && std::string(type) == "equidistant") {
        EXPECT_EQ(h[1], "C014000000000000,3FA3B13B13B13B14");  // -5 and the double 1/26
        EXPECT_EQ(h[1000].substr(0, 16), "4014000000000000");  // 5
      }
    }
  }
}

double from_hex(const std::string& s) {
  return std::bit_cast<double>(parse_hex(s));
}

// The largest |p(x) - f(x)| of one table, read from its bit patterns, f(x) = 1/(x*x + 1).
double largest_error_of(const char* type, int degree) {
  const result hex =
      run(std::string("--type ") + type + " --degree " + std::to_string(degree) + " --hex");
  const auto h = lines(hex.out);
  EXPECT_EQ(h.size(), 1001u);
  // Starts below any real error, so the first finite error replaces it; a table with no data lines
  // returns -1.
  double largest = -1;
  for (std::size_t i = 1; i < h.size(); ++i) {
    const double x = from_hex(h[i].substr(0, 16));
    const double p = from_hex(h[i].substr(17));
    // f is computed in the same order as the table's reference function.
    const double f = 1 / (x * x + 1);
    largest = std::max(largest, std::fabs(p - f));
  }
  return largest;
}

// Each line is the largest error of the two tables of its degree, to the last bit, and the
// well-known shape holds: equidistant nodes diverge, Chebyshev's converge.
TEST(RungeTable, MaxErrorIsTheLargestErrorOfEachTable) {
  // Each decimal value must match, bit for bit, the largest error recomputed here from the hex
  // tables. This checks both that the decimals are exact and that the program computes the same
  // largest error.
  const result r = run("--max-error");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto l = lines(r.out);
  ASSERT_EQ(l.size(), 51u);
  EXPECT_EQ(l[0], "n,equidistant,chebyshev");
  std::vector<double> equidistant(51), chebyshev(51);
  for (int n = 1; n <= 50; ++n) {
    SCOPED_TRACE(l[static_cast<std::size_t>(n)]);
    std::istringstream line(l[static_cast<std::size_t>(n)]);
    std::string degree, e, c;
    ASSERT_TRUE(std::getline(line, degree, ',') && std::getline(line, e, ',') &&
                std::getline(line, c));
    EXPECT_EQ(degree, std::to_string(n));
    equidistant[n] = std::strtod(e.c_str(), nullptr);
    chebyshev[n] = std::strtod(c.c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<uint64_t>(equidistant[n]),
              std::bit_cast<uint64_t>(largest_error_of("equidistant", n)));
    EXPECT_EQ(std::bit_cast<uint64_t>(chebyshev[n]),
              std::bit_cast<uint64_t>(largest_error_of("chebyshev", n)));
  }
  // The figures the README's walk-through quotes.
  EXPECT_NEAR(equidistant[10], 1.91563, 5e-6);
  EXPECT_NEAR(chebyshev[10], 0.109154, 5e-7);
  // From degree 10 to 40, the equidistant error grows more than ten-thousandfold while the
  // Chebyshev error falls below a hundredth.
  EXPECT_GT(equidistant[40], 1e4 * equidistant[10]);
  EXPECT_LT(chebyshev[40], 1e-2 * chebyshev[10]);
}

}  // namespace
