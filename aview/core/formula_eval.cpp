// Running a formula's program: one point on a small stack of doubles, or many points a block
// at a time, each step over the whole block, so that the dispatch costs little per point and
// the arithmetic steps vectorise.
#include <algorithm>
#include <limits>

#include "aview/core/formula.h"
#include "aview/core/formula_ops.h"

namespace aview {

namespace {

// The block's stack lives on the thread's stack: 16 KB, shared out among the slots the
// program needs, at most max_block points per slot.
constexpr std::size_t scratch_doubles = 2048;
// Each slot holds up to max_block points, so a block is min(256, 2048 / stack slots) points. For
// example, 4 slots give min(256, 512) = 256 points, and 16 slots give 128.
constexpr std::size_t max_block = 256;

template <class F>
void each(double* a, std::size_t n, F f) {
  // Rewrites each of the n values in place. The unary steps call this on the top slot, so they
  // need no slot of their own.
  for (std::size_t i = 0; i < n; ++i) a[i] = f(a[i]);
}

template <class F>
void pairs(double* a, const double* b, std::size_t n, F f) {
  for (std::size_t i = 0; i < n; ++i) a[i] = f(a[i], b[i]);
}

// Runs the program over n points; slot k of the stack starts at stack + k * block. The
// result is in slot 0.
void run_block(const std::vector<formula::step>& program, const double* x, std::size_t n,
               double* stack, std::size_t block) {
  using op = formula_op;
  // A null top means the stack is empty, so the first push lands on slot 0. That is where the
  // result is read from.
  double* top = nullptr;
  for (const formula::step& s : program) {
    const double c = s.value;
    switch (s.code) {
      case op::x:
        // A push moves up one whole slot, block doubles further on, not n. A short last block
        // therefore keeps the same slot layout as a full one.
        top = top == nullptr ? stack : top + block;
        std::copy(x, x + n, top);
        break;
      case op::constant:
        top = top == nullptr ? stack : top + block;
        std::fill(top, top + n, c);
        break;
      case op::add:
        // A two-value step writes its result into the slot below the top, with the deeper slot as
        // the left operand. The slot is popped only after the switch, at the takes_two check.
        pairs(top - block, top, n, [](double a, double b) { return a + b; });
        break;
      case op::sub:
        pairs(top - block, top, n, [](double a, double b) { return a - b; });
        break;
      case op::mul:
        pairs(top - block, top, n, [](double a, double b) { return a * b; });
        break;
      case op::div:
        pairs(top - block, top, n, [](double a, double b) { return a / b; });
        break;
      case op::pow:
        // This is the same formula_ops::power as the single-point evaluator and the constant
        // folding use, so every path gives the same bits for squares.
        pairs(top - block, top, n, formula_ops::power);
        break;
      case op::add_c:
        each(top, n, [c](double a) { return a + c; });
        break;
      case op::sub_c:
        each(top, n, [c](double a) { return a - c; });
        break;
      case op::mul_c:
        each(top, n, [c](double a) { return a * c; });
        break;
      case op::div_c:
        each(top, n, [c](double a) { return a / c; });
        break;
      case op::pow_c:
        each(top, n, [c](double a) { return formula_ops::power(a, c); });
        break;
      case op::c_sub:
        each(top, n, [c](double a) { return c - a; });
        break;
      case op::c_div:
        each(top, n, [c](double a) { return c / a; });
        break;
      case op::c_pow:
        each(top, n, [c](double a) { return formula_ops::power(c, a); });
        break;
      case op::square:
        each(top, n, [](double a) { return a * a; });
        break;
      case op::negate:
        each(top, n, [](double a) { return -a; });
        break;
      // Every code not matched above goes to formula_ops::unary, one point at a time. This covers
      // the functions and abs.
      default: {
        const op f = s.code;
        each(top, n, [f](double a) { return formula_ops::unary(f, a); });
      }
    }
    // takes_two is true only for add, sub, mul, div and pow: the steps that consumed two slots and
    // left their result one slot lower.
    if (formula_ops::takes_two(s.code)) top -= block;
  }
}

}  // namespace

double formula::operator()(double x) const {
  // An empty program yields NaN without touching the stack.
  if (program_.empty()) return std::numeric_limits<double>::quiet_NaN();
  double stack[formula_max_stack];
  double* top = nullptr;
  for (const step& s : program_) {
    switch (s.code) {
      case op::x:
        *(top = top == nullptr ? stack : top + 1) = x;
        break;
      case op::constant:
        *(top = top == nullptr ? stack : top + 1) = s.value;
        break;
      case op::add:
      case op::sub:
      case op::mul:
      case op::div:
      case op::pow:
        // formula_ops::binary takes the deeper value as a and the top as b. For example, pushing 5
        // then 2 and running sub gives 5 - 2 = 3.
        top[-1] = formula_ops::binary(s.code, top[-1], *top);
        --top;
        break;
      case op::add_c:
      case op::sub_c:
      case op::mul_c:
      case op::div_c:
      case op::pow_c:
        *top = formula_ops::binary(formula_ops::without_constant(s.code), *top, s.value);
        break;
      case op::c_sub:
      case op::c_div:
      case op::c_pow:
        *top = formula_ops::binary(formula_ops::without_constant(s.code), s.value, *top);
        break;
      default:
        *top = formula_ops::unary(s.code, *top);
    }
  }
  // Each push is matched by the steps that consume it, so the final value sits in the bottom slot.
  return stack[0];
}

void formula::evaluate(std::span<const double> x, std::span<double> y) const {
  if (program_.empty()) {
    // An empty program fills the whole of y with NaN, including any part beyond x's length.
    std::fill(y.begin(), y.end(), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  alignas(64) double stack[scratch_doubles];
  const std::size_t block =
      std::min(max_block, scratch_doubles / static_cast<std::size_t>(std::max(stack_, 1)));
  // Only as many points as the shorter span holds are written. Any further elements of y keep
  // their values.
  const std::size_t count = std::min(x.size(), y.size());
  for (std::size_t from = 0; from < count; from += block) {
    // The last block may be partial: 600 points with a block of 256 run as 256, 256 and 88.
    const std::size_t n = std::min(block, count - from);
    run_block(program_, x.data() + from, n, stack, block);
    std::copy(stack, stack + n, y.data() + from);
  }
}

}  // namespace aview
