// A formula in x typed by the user, such as "1/(1+x^2)", read once into a short postfix
// program and then evaluated at many points. Portable, locale-free, no allocation while
// evaluating.
//
// Grammar (blanks and tabs between tokens are ignored; the minus sign U+2212 reads as "-"):
//   formula  = sum
//   sum      = product { ("+" | "-") product }
//   product  = unary { ("*" | "/") unary }
//   unary    = ("-" | "+") unary | power
//   power    = primary [ "^" unary ]       so -x^2 is -(x^2), 2^3^2 is 2^9, 2^-1 is 0.5
//   primary  = number | "x" | "pi" | "e" | function "(" sum ")" | "(" sum ")"
//   function = sin cos tan asin acos atan sinh cosh tanh exp log log10 sqrt abs
//   number   = digits [ "." [ digits ] ] [ exponent ] | "." digits [ exponent ]
//   exponent = ("e" | "E") [ "+" | "-" ] digits
// log is the natural logarithm; a^2 is a*a (exact rounding), other powers are std::pow.
//
// Errors name what is wrong and where: "unknown name 'y' at 5" for "1+x*y", "missing ')' at
// 9" for "1/(1+x^2". The position counts characters (UTF-8 code points) from 1 and is that
// of the first character of the token where the parser found the fault; the end of the text
// counts as the character one past its last ("1+" -> "missing value at 3"). The faults:
// "missing value", "missing operator" (a value right after another: "2x"), "missing '('"
// after a function, "missing ')'", "unexpected ')'", "unexpected '#'" (the character as
// typed; "unexpected character" for a control or broken byte), "unknown name 'y'", "number
// out of range", "too deeply nested", "too long" (at the first character past the limit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aview {

inline constexpr std::size_t formula_max_bytes = 1000;
// Parentheses, function calls, signs and exponents nested deeper than this are refused: 30
// nested parentheses read, 31 do not.
inline constexpr int formula_max_depth = 30;
// The most values a program's stack holds: two for each level, the formula's own and the
// nested ones, and the one read.
inline constexpr int formula_max_stack = 2 * (formula_max_depth + 1) + 2;

struct formula_error {
  std::string what;  // "unknown name 'y'"
  int position = 0;  // 1-based character, see above

  std::string message() const;  // "unknown name 'y' at 5"
};

// The steps of a program: push x or a constant; combine the top two (a below b); combine
// the top with the step's constant c (a op c, or c op a); or apply a function to the top.
enum class formula_op : uint8_t {
  x,
  constant,
  add,
  sub,
  mul,
  div,
  pow,
  add_c,
  sub_c,
  mul_c,
  div_c,
  pow_c,
  c_sub,
  c_div,
  c_pow,
  square,
  negate,
  sin,
  cos,
  tan,
  asin,
  acos,
  atan,
  sinh,
  cosh,
  tanh,
  exp,
  log,
  log10,
  sqrt,
  abs,
};

class formula {
 public:
  using op = formula_op;
  struct step {
    op code;
    double value;  // the constant of the steps that take one
  };

  // The text as typed, for the legend.
  const std::string& text() const { return text_; }
  // f(x); NaN (also for a formula never read) or an infinity where the formula is not finite there.
  double operator()(double x) const;
  // y[i] = f(x[i]) for every i, the same bits as one at a time; y.size() == x.size(), and y
  // may be x itself.
  void evaluate(std::span<const double> x, std::span<double> y) const;

  // The program and the deepest its stack gets, for tests.
  const std::vector<step>& program() const { return program_; }
  int stack() const { return stack_; }

 private:
  friend class formula_compiler;
  std::string text_;
  std::vector<step> program_;
  int stack_ = 0;  // the deepest the program's stack gets
};

struct formula_result {
  std::optional<formula> value;  // set when the text is a formula ...
  formula_error error;           // ... else what is wrong with it
};

formula_result parse_formula(std::string_view text);

}  // namespace aview
