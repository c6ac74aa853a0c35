// Reading and evaluating a formula in x:
// 1. valid texts against the same expression written in C++, at several x;
// 2. precedence and grouping: unary minus below ^, ^ to the right;
// 3. invalid texts with their messages and positions;
// 4. the limits: length and nesting refused with a message, the deepest stack still right;
// 5. many points at once give the bits of one at a time, at every block boundary.
#include "aview/core/formula.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using aview::formula;
using aview::parse_formula;

// The sample points include 0 and negatives, so several cases give infinities or NaN on both
// sides. For example, 1/x at 0 is +inf and sqrt(-5) is NaN, and the comparison has to accept
// these.
const double xs[] = {-5, -1.5, -0.25, 0, 0.5, 1, 2.75, 4.6997};

// Equal bits, or both NaN (a NaN's payload is not part of the result).
bool same(double a, double b) {
  // Bit equality is stricter than ==. It tells 0.0 from -0.0 and requires the formula to round
  // exactly as the C++ expression does. Two NaNs, which == never calls equal, pass whatever their
  // bits.
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Parses the text and records a non-fatal failure if there is no value. The parser's message is
// streamed only in that case. A default formula is returned so the test goes on, and that formula
// yields NaN, as a later test checks.
formula read(const std::string& text) {
  auto result = parse_formula(text);
  EXPECT_TRUE(result.value.has_value()) << text << ": " << result.error.message();
  return result.value ? *result.value : formula{};
}

// Each case pairs a text with a lambda that writes the same expression in C++. The lambda fixes
// the order of operations the formula must match exactly: "1/(1+x^2)" is checked against x*x,
// while "x^3" is checked against std::pow(x, 3.0).
TEST(Formula, ValidTextsGiveTheirValues) {
  const double pi = std::numbers::pi, e = std::numbers::e;
  const struct {
    const char* text;
    std::function<double(double)> value;
  } cases[] = {
      {"1/(1+x^2)", [](double x) { return 1 / (1 + x * x); }},
      {"x", [](double x) { return x; }},
      {"  x\t", [](double x) { return x; }},
      {"2", [](double) { return 2.0; }},
      {"0.5", [](double) { return 0.5; }},
      {"1e-3", [](double) { return 1e-3; }},
      {"2.5E+2*x", [](double x) { return 250 * x; }},
      {".5+x", [](double x) { return 0.5 + x; }},
      {"3.", [](double) { return 3.0; }},
      {"0.1+0.2", [](double) { return 0.1 + 0.2; }},
      {"x-2", [](double x) { return x - 2; }},
      {"2-x", [](double x) { return 2 - x; }},
      {"x/3", [](double x) { return x / 3; }},
      {"3/x", [](double x) { return 3 / x; }},
      {"3*x+x*3", [](double x) { return 3 * x + x * 3; }},
      {"x^3", [](double x) { return std::pow(x, 3.0); }},
      {"2^x", [](double x) { return std::pow(2.0, x); }},
      {"x^x", [](double x) { return std::pow(x, x); }},
      {"(x+1)^(x-1)", [](double x) { return std::pow(x + 1, x - 1); }},
      {"x*x*x-x/x+x", [](double x) { return x * x * x - x / x + x; }},
      {"pi", [pi](double) { return pi; }},
      {"e", [e](double) { return e; }},
      {"e^x", [e](double x) { return std::pow(e, x); }},
      {"2*pi*x", [pi](double x) { return 2 * pi * x; }},
      {"sin(x)+cos(x)*tan(x)", [](double x) { return std::sin(x) + std::cos(x) * std::tan(x); }},
      {"asin(x/5)-acos(x/5)+atan(x)",
       [](double x) { return std::asin(x / 5) - std::acos(x / 5) + std::atan(x); }},
      {"sinh(x)*cosh(x)/tanh(x)",
       [](double x) { return std::sinh(x) * std::cosh(x) / std::tanh(x); }},
      {"exp(-x^2/2)", [](double x) { return std::exp(-(x * x) / 2); }},
      {"log(abs(x))+log10(abs(x))",
       [](double x) { return std::log(std::fabs(x)) + std::log10(std::fabs(x)); }},
      {"sqrt(x)", [](double x) { return std::sqrt(x); }},
      {"sqrt(1-(x/5)^2)", [](double x) { return std::sqrt(1 - (x / 5) * (x / 5)); }},
      {"sin(cos(sin(x)))", [](double x) { return std::sin(std::cos(std::sin(x))); }},
      {"log(2)*x", [](double x) { return std::log(2.0) * x; }},
      {"1/x", [](double x) { return 1 / x; }},
      {"-(-x)", [](double x) { return x; }},
      {"+x", [](double x) { return x; }},
      {"x--x", [](double x) { return x + x; }},
      {"x*-2", [](double x) { return x * -2; }},
      {"x^-1", [](double x) { return std::pow(x, -1.0); }},
      // The minus sign the legend prints, as a difference and as a sign.
      {"1/(1\xe2\x88\x92x^2)", [](double x) { return 1 / (1 - x * x); }},
      {"\xe2\x88\x92x^2", [](double x) { return -(x * x); }},
      {"x\xe2\x88\x92\xe2\x88\x92x", [](double x) { return x + x; }},
      {"2*pi\xe2\x88\x92"
       "1",
       [pi](double) { return 2 * pi - 1; }},
  };
  for (const auto& c : cases) {
    // Labels every failure inside this iteration with the formula text.
    SCOPED_TRACE(c.text);
    const formula f = read(c.text);
    // text() must return the input unchanged, including the surrounding spaces and tab of "  x\t"
    // and the three-byte minus signs.
    EXPECT_EQ(f.text(), c.text);
    // Every sample point is checked bit for bit. A mismatch means a different grouping or rounding
    // than the lambda's, not merely a small error.
    for (const double x : xs) EXPECT_PRED2(same, f(x), c.value(x)) << "x = " << x;
  }
}

// Each case fixes one x and an exact expected value. "-2^2" is -(2^2) = -4, and "2^3^2" is 2^(3^2)
// = 2^9 = 512, not 64. Subtraction and division group to the left, so "8/4/2" is (8/4)/2 = 1.
TEST(Formula, PowerBindsTighterThanASignAndGroupsToTheRight) {
  const struct {
    const char* text;
    double x, value;
  } cases[] = {
      {"-x^2", 3, -9},
      {"-2^2", 0, -4},
      {"(-2)^2", 0, 4},
      {"2^3^2", 0, 512},
      {"(2^3)^2", 0, 64},
      {"2^-1", 0, 0.5},
      {"-x^-2", 2, -0.25},
      {"2^-x^2", 2, 1.0 / 16},
      {"2*3^2", 0, 18},
      {"2^3*2", 0, 16},
      {"1-2-3", 0, -4},
      {"8/4/2", 0, 1},
      {"1+2*3", 0, 7},
      {"(1+2)*3", 0, 9},
      {"2*x^2+1", 3, 19},
      {"-x+1", 3, -2},
      {"--x^2", 3, 9},
      {"1/2*x", 4, 2},
      {"x^0.5^2", 16, std::pow(16.0, 0.25)},
      {"-3^2^0.5", 0, -std::pow(3.0, std::pow(2.0, 0.5))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // EXPECT_EQ on doubles is exact. The expected values are small exact numbers or std::pow calls
    // in the same grouping. For example, "x^0.5^2" at 16 is 16^(0.5^2) = 16^0.25.
    EXPECT_EQ(read(c.text)(c.x), c.value);
  }
}

// Each text must give no value and exactly this message. Positions count from 1 and point at the
// offending character. When the input runs out, they point one past its end: "1+" has two
// characters, so the missing value is at 3, and "   " reports 4.
TEST(Formula, InvalidTextsSayWhatAndWhere) {
  const struct {
    std::string text, message;
  } cases[] = {
      {"1+x*y", "unknown name 'y' at 5"},
      {"1/(1+x^2", "missing ')' at 9"},
      {"(1+x^2", "missing ')' at 7"},
      {"sin(x", "missing ')' at 6"},
      {"((x)", "missing ')' at 5"},
      {"(1+x^2   ", "missing ')' at 10"},
      {"", "missing value at 1"},
      {"   ", "missing value at 4"},
      {"1+", "missing value at 3"},
      {"()", "missing value at 2"},
      {"sin()", "missing value at 5"},
      {"2**3", "missing value at 3"},
      {"*2", "missing value at 1"},
      {"x^", "missing value at 3"},
      {"-", "missing value at 2"},
      {"2x", "missing operator at 2"},
      {"2 3", "missing operator at 3"},
      {"x(1)", "missing operator at 2"},
      {"pi(2)", "missing operator at 3"},
      {"(x+1)(x-1)", "missing operator at 6"},
      {"1e", "missing operator at 2"},
      {"1.2.3", "missing operator at 4"},
      {"(x 1)", "missing operator at 4"},
      {"x)", "unexpected ')' at 2"},
      {"(x))+1", "unexpected ')' at 4"},
      {"sin x", "missing '(' at 5"},
      {"sqrt", "missing '(' at 5"},
      {"Sin(x)", "unknown name 'Sin' at 1"},
      {"X", "unknown name 'X' at 1"},
      {"x2", "unknown name 'x2' at 1"},
      {"ln(x)", "unknown name 'ln' at 1"},
      {"x+abcdefghijklmnopqrstuvwxyz", "unknown name 'abcdefghijklmnopqrstuvwx...' at 3"},
      {"1e999*x", "number out of range at 1"},
      {"x+1e-400", "number out of range at 3"},
      {"x+.", "unexpected '.' at 3"},
      {"x#2", "unexpected '#' at 2"},
      {"0,5*x", "unexpected ',' at 2"},
      {"x=1", "unexpected '=' at 2"},
      // Positions count characters, not bytes: U+2217 and the minus sign U+2212 are three.
      {"x\xe2\x88\x97"
       "1",
       "unexpected '\xe2\x88\x97' at 2"},
      {"x\xe2\x88\x92"
       "1+y",
       "unknown name 'y' at 5"},
      {"x\xe2\x88\x92", "missing value at 3"},
      {"(\xe2\x88\x92)", "missing value at 3"},
      {"x\xe2\x88", "unexpected character at 2"},
      {"\xc3\xa9+x*y", "unexpected '\xc3\xa9' at 1"},
      {"(\xc2\xb2+x)*y^", "unexpected '\xc2\xb2' at 2"},
      {"x*\x01", "unexpected character at 3"},
      {"x*\xff", "unexpected character at 3"},
      {"x*\xe2\x88", "unexpected character at 3"},
      {std::string("x+\0", 3), "unexpected character at 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = parse_formula(c.text);
    // Checked without stopping, so the message is still compared when a value was wrongly
    // produced.
    EXPECT_FALSE(result.value.has_value());
    EXPECT_EQ(result.error.message(), c.message);
  }
}

// Wraps inner in the given number of parenthesis pairs; for example, nested(2, "x") is "((x))".
std::string nested(int levels, const std::string& inner) {
  return std::string(static_cast<std::size_t>(levels), '(') + inner +
         std::string(static_cast<std::size_t>(levels), ')');
}

TEST(Formula, LengthAndNestingHaveLimits) {
  const int deepest = aview::formula_max_depth;  // levels inside the formula's own
  // At the limit, deepest parentheses around x still parse, and the value at 3 is 3.
  EXPECT_EQ(read(nested(deepest, "x"))(3), 3);
  // One level more is refused. With deepest + 1 opening parentheses, position deepest + 2 is the x
  // right after them.
  EXPECT_EQ(parse_formula(nested(deepest + 1, "x")).error.message(),
            "too deeply nested at " + std::to_string(deepest + 2));
  // A run of unary minus signs counts as nesting like parentheses. Pairs cancel, so four signs
  // give 3 at x = 3 and five give -3.
  EXPECT_EQ(read(std::string(static_cast<std::size_t>(deepest), '-') + "x")(3),
            deepest % 2 == 0 ? 3 : -3);
  EXPECT_EQ(
      parse_formula(std::string(static_cast<std::size_t>(deepest + 1), '-') + "x").error.message(),
      "too deeply nested at " + std::to_string(deepest + 2));
  // Far too deep for the machine's stack, were it followed: refused by its length.
  EXPECT_EQ(parse_formula(nested(1000000, "x")).error.message(),
            "too long at " + std::to_string(aview::formula_max_bytes + 1));

  // Each "+x" adds two bytes, and the loop stops when one more would pass formula_max_bytes. That
  // makes flat the longest such sum that fits: 1 + 2k bytes with k + 1 terms.
  std::string flat = "x";
  while (flat.size() + 2 <= aview::formula_max_bytes) flat += "+x";
  // At x = 1 the sum equals its number of terms, size / 2 + 1 with integer division. For example,
  // "x+x+x" has size 5 and value 3.
  EXPECT_EQ(read(flat)(1), static_cast<double>(flat.size() / 2 + 1));
  // Two bytes more pass the limit. The error names the first byte past it, formula_max_bytes + 1,
  // as the million-level nesting above does.
  EXPECT_EQ(parse_formula(flat + "+x").error.message(),
            "too long at " + std::to_string(aview::formula_max_bytes + 1));

  // The most values a stack can hold: each level waits with a sum and a product.
  std::string deep = "x";
  // model mirrors deep in C++ level by level. After one level, deep is "x+x*(x)" and model
  // computes x + x*x.
  std::function<double(double)> model = [](double x) { return x; };
  // Exactly formula_max_depth levels, so the innermost x sits at the deepest accepted nesting.
  // Every open level keeps a pending sum and product on the evaluation stack.
  for (int level = 1; level <= aview::formula_max_depth; ++level) {
    deep = "x+x*(" + deep + ")";
    model = [model](double x) { return x + x * model(x); };
  }
  const formula f = read(deep);
  // The compiled program must fit formula_max_stack yet need more than one slot per level. This
  // shows the test reaches the stack's upper range.
  EXPECT_LE(f.stack(), aview::formula_max_stack);
  EXPECT_GT(f.stack(), aview::formula_max_depth);
  std::vector<double> x, y(1000);
  // 1000 points from -1 up to 0.998 in steps of 1/500.
  for (int i = 0; i < 1000; ++i) x.push_back(-1 + i / 500.0);
  f.evaluate(x, y);
  // ASSERT stops at the first mismatch rather than reporting up to 1000 of them.
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_PRED2(same, y[i], model(x[i])) << i;
}

// Batch evaluation must give the same bits as calling f point by point for each count n. The
// counts are 0, 1, 31, counts either side of 256, and the whole 1500, so a tail shorter than a
// block and the edges between blocks are both exercised.
TEST(Formula, ManyPointsGiveTheBitsOfOneAtATime) {
  std::vector<double> x;
  // 1500 points evenly spaced from -5 to 5 (step 10/1499). Indices 7 to 11 are then replaced by
  // NaN, both infinities and both signed zeros.
  for (int i = 0; i < 1500; ++i) x.push_back(-5 + i * (10.0 / 1499));
  x[7] = std::numeric_limits<double>::quiet_NaN();
  x[8] = std::numeric_limits<double>::infinity();
  x[9] = -std::numeric_limits<double>::infinity();
  x[10] = 0;
  x[11] = -0.0;
  for (const std::string& text :
       std::vector<std::string>{"1/(1+x^2)", "x", "7", "sqrt(x)*log(x)", "x^x-2^x+x^2.5",
                                "3-x/2+1/x", "sin(x)^2+cos(x)^2", "-x", nested(20, "x*x+1")}) {
    SCOPED_TRACE(text);
    const formula f = read(text);
    for (const std::size_t n : {0, 1, 31, 255, 256, 257, 1500}) {
      // y is prefilled with 12345 so any element left unwritten shows as a mismatch. Only the
      // first n points of x are passed.
      std::vector<double> y(n, 12345);
      f.evaluate({x.data(), n}, y);
      for (std::size_t i = 0; i < n; ++i) ASSERT_PRED2(same, y[i], f(x[i])) << n << " at " << i;
    }
    std::vector<double> in_place = x;  // the points overwritten by the values
    // Input and output are the same vector, so each value written must not spoil points still to
    // be read.
    f.evaluate(in_place, in_place);
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_PRED2(same, in_place[i], f(x[i])) << i;
  }
}

// A default-constructed formula, never parsed, gives NaN for one point and for every point of a
// batch. y starts at 0, so an element left unwritten would fail.
TEST(Formula, AFormulaNeverReadIsNotANumber) {
  const formula none;
  EXPECT_TRUE(std::isnan(none(1)));
  std::vector<double> y(3, 0);
  none.evaluate(std::vector<double>{1, 2, 3}, y);
  for (const double v : y) EXPECT_TRUE(std::isnan(v));
}

// program() exposes the compiled steps. "1/(1+x^2)" must compile to exactly the four steps x,
// square, add_c and c_div, so the constants ride inside steps rather than being pushed separately.
// A text made only of constants folds to a single step whose value is 2·pi·2.
TEST(Formula, ConstantsAreFoldedIntoTheirSteps) {
  using op = aview::formula_op;
  const std::vector<op> runge{op::x, op::square, op::add_c, op::c_div};
  std::vector<op> got;
  const formula f = read("1/(1+x^2)");
  for (const auto& s : f.program()) got.push_back(s.code);
  EXPECT_EQ(got, runge);
  EXPECT_EQ(read("2*pi*sqrt(4)").program().size(), 1u);
  EXPECT_EQ(read("2*pi*sqrt(4)")(0), 2 * std::numbers::pi * 2);
}

}  // namespace
