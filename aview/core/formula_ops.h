// What each step of a formula's program computes, shared by the evaluation and by the
// folding of constants when the program is made, so that both give the same bits.
#pragma once

#include <cmath>

#include "aview/core/formula.h"

namespace aview::formula_ops {

// a^b; a square as a product, which std::pow need not round as well.
inline double power(double a, double b) {
  return b == 2 ? a * a : std::pow(a, b);
}

inline bool takes_two(formula_op op) {
  switch (op) {
    case formula_op::add:
    case formula_op::sub:
    case formula_op::mul:
    case formula_op::div:
    case formula_op::pow:
      return true;
    default:
      return false;
  }
}

// The operation of a step with a constant operand (add for add_c and for c_add).
inline formula_op without_constant(formula_op op) {
  switch (op) {
    case formula_op::add_c:
      return formula_op::add;
    case formula_op::sub_c:
    case formula_op::c_sub:
      return formula_op::sub;
    case formula_op::mul_c:
      return formula_op::mul;
    case formula_op::div_c:
    case formula_op::c_div:
      return formula_op::div;
    default:
      return formula_op::pow;
  }
}

// A step that takes two values: a below b.
inline double binary(formula_op op, double a, double b) {
  switch (op) {
    case formula_op::add:
      return a + b;
    case formula_op::sub:
      return a - b;
    case formula_op::mul:
      return a * b;
    case formula_op::div:
      return a / b;
    default:
      return power(a, b);
  }
}

// A step that takes one value (the functions, the sign, the square).
inline double unary(formula_op op, double a) {
  switch (op) {
    case formula_op::square:
      return a * a;
    case formula_op::negate:
      return -a;
    case formula_op::sin:
      return std::sin(a);
    case formula_op::cos:
      return std::cos(a);
    case formula_op::tan:
      return std::tan(a);
    case formula_op::asin:
      return std::asin(a);
    case formula_op::acos:
      return std::acos(a);
    case formula_op::atan:
      return std::atan(a);
    case formula_op::sinh:
      return std::sinh(a);
    case formula_op::cosh:
      return std::cosh(a);
    case formula_op::tanh:
      return std::tanh(a);
    case formula_op::exp:
      return std::exp(a);
    case formula_op::log:
      return std::log(a);
    case formula_op::log10:
      return std::log10(a);
    case formula_op::sqrt:
      return std::sqrt(a);
    default:
      return std::fabs(a);
  }
}

}  // namespace aview::formula_ops
