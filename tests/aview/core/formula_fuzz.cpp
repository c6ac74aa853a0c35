// libFuzzer target: parse_formula against a small model that reads the same grammar into a
// tree and evaluates the tree. The two agree on which texts are formulas and on the bits of
// their values; a refused text names a position within it (or just past it); many points
// at once give the bits of one at a time; AddressSanitizer watches the stack of the program
// and of the parser on deeply nested texts.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "aview/core/formula.h"

namespace {

struct node {
  char kind;  // 'n' number, 'x', 'f' function, or the operator: + - * / ^ and '~' for a sign
  double value = 0;
  std::string name;
  std::unique_ptr<node> a, b;
};

using tree = std::unique_ptr<node>;

bool digit(char c) {
  return c >= '0' && c <= '9';
}
bool letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The grammar of formula.h, read into a tree: nullptr on any fault.
class model {
 public:
  explicit model(std::string_view text) : t_(text) {}

  tree read() {
    if (t_.size() > aview::formula_max_bytes) return nullptr;
    tree result = sum();
    blanks();
    return result && i_ == t_.size() ? std::move(result) : nullptr;
  }

 private:
  void blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t')) ++i_;
  }
  bool take(char c) {
    blanks();
    if (c == '-' && t_.substr(i_, 3) == "\xe2\x88\x92") {  // the minus sign U+2212
      i_ += 3;
      return true;
    }
    if (i_ == t_.size() || t_[i_] != c) return false;
    ++i_;
    return true;
  }
  static tree make(char kind, tree a = nullptr, tree b = nullptr) {
    auto n = std::make_unique<node>();
    n->kind = kind;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }

  tree sum() {
    tree left = product();
    while (left) {
      const char op = take('+') ? '+' : take('-') ? '-' : 0;
      if (op == 0) break;
      tree right = product();
      left = right ? make(op, std::move(left), std::move(right)) : nullptr;
    }
    return left;
  }
  tree product() {
    tree left = unary();
    while (left) {
      const char op = take('*') ? '*' : take('/') ? '/' : 0;
      if (op == 0) break;
      tree right = unary();
      left = right ? make(op, std::move(left), std::move(right)) : nullptr;
    }
    return left;
  }
  tree unary() {
    if (++depth_ > aview::formula_max_depth) return nullptr;
    tree result;
    if (take('-')) {
      if (tree a = unary()) result = make('~', std::move(a));
    } else if (take('+')) {
      result = unary();
    } else if (tree base = primary()) {
      if (!take('^'))
        result = std::move(base);
      else if (tree exponent = unary())
        result = make('^', std::move(base), std::move(exponent));
    }
    --depth_;
    return result;
  }
  tree primary() {
    blanks();
    if (i_ == t_.size()) return nullptr;
    if (take('(')) {
      tree inner = sum();
      return inner && take(')') ? std::move(inner) : nullptr;
    }
    const std::size_t start = i_;
    if (digit(t_[i_]) || t_[i_] == '.') {
      std::size_t digits = 0;
      for (; i_ < t_.size() && digit(t_[i_]); ++i_) ++digits;
      if (i_ < t_.size() && t_[i_] == '.') ++i_;
      for (; i_ < t_.size() && digit(t_[i_]); ++i_) ++digits;
      if (digits == 0) return nullptr;
      if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
        std::size_t j = i_ + 1;
        if (j < t_.size() && (t_[j] == '+' || t_[j] == '-')) ++j;
        if (j < t_.size() && digit(t_[j]))
          for (i_ = j; i_ < t_.size() && digit(t_[i_]);) ++i_;
      }
      // strtod in the "C" locale, which the fuzzer's process keeps. It also says ERANGE for
      // a subnormal result, which the formula takes: out of range is 0 or an infinity.
      const std::string spelled(t_.substr(start, i_ - start));
      char* end = nullptr;
      errno = 0;
      tree n = make('n');
      n->value = std::strtod(spelled.c_str(), &end);
      if (errno == ERANGE && (n->value == 0 || std::isinf(n->value))) return nullptr;
      if (end != spelled.c_str() + spelled.size()) return nullptr;
      return n;
    }
    if (!letter(t_[i_])) return nullptr;
    while (i_ < t_.size() && (letter(t_[i_]) || digit(t_[i_]))) ++i_;
    const std::string name(t_.substr(start, i_ - start));
    if (name == "x") return make('x');
    if (name == "pi" || name == "e") {
      tree n = make('n');
      n->value = name == "pi" ? std::numbers::pi : std::numbers::e;
      return n;
    }
    static const char* const known[] = {"sin",  "cos",  "tan", "asin", "acos",  "atan", "sinh",
                                        "cosh", "tanh", "exp", "log",  "log10", "sqrt", "abs"};
    bool found = false;
    for (const char* k : known) found = found || name == k;
    if (!found || !take('(')) return nullptr;
    tree argument = sum();
    if (!argument || !take(')')) return nullptr;
    tree f = make('f', std::move(argument));
    f->name = name;
    return f;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  int depth_ = -1;  // the formula's own level is 0
};

double function(const std::string& name, double a) {
  if (name == "sin") return std::sin(a);
  if (name == "cos") return std::cos(a);
  if (name == "tan") return std::tan(a);
  if (name == "asin") return std::asin(a);
  if (name == "acos") return std::acos(a);
  if (name == "atan") return std::atan(a);
  if (name == "sinh") return std::sinh(a);
  if (name == "cosh") return std::cosh(a);
  if (name == "tanh") return std::tanh(a);
  if (name == "exp") return std::exp(a);
  if (name == "log") return std::log(a);
  if (name == "log10") return std::log10(a);
  if (name == "sqrt") return std::sqrt(a);
  return std::fabs(a);
}

double value(const node& n, double x) {
  switch (n.kind) {
    case 'n':
      return n.value;
    case 'x':
      return x;
    case 'f':
      return function(n.name, value(*n.a, x));
    case '~':
      return -value(*n.a, x);
    default:
      break;
  }
  const double a = value(*n.a, x), b = value(*n.b, x);
  switch (n.kind) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return a / b;
    default:
      return b == 2 ? a * a : std::pow(a, b);
  }
}

bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const aview::formula_result result = aview::parse_formula(text);
  const tree expected = model(text).read();
  if (result.value.has_value() != (expected != nullptr)) std::abort();

  if (!result.value) {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const int at = result.error.position;
    if (at < 1 || at > characters + 1 || result.error.what.empty()) std::abort();
    if (result.error.message() != result.error.what + " at " + std::to_string(at)) std::abort();
    return 0;
  }
  const aview::formula& f = *result.value;
  if (f.text() != text || f.stack() < 1 || f.stack() > aview::formula_max_stack) std::abort();
  const double xs[] = {-5, -1, -0.5, 0, -0.0, 0.25, 1, 2, 3.5, 1e300, -1e-300, NAN, INFINITY};
  double ys[std::size(xs)];
  f.evaluate(xs, ys);
  for (std::size_t i = 0; i < std::size(xs); ++i) {
    const double one = f(xs[i]);
    if (!same(one, ys[i]) || !same(one, value(*expected, xs[i]))) std::abort();
  }
  return 0;
}
