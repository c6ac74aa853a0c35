// Reading a formula: a recursive descent over the grammar in formula.h that writes the
// postfix program as it goes, folding constant operands into the steps that use them.
#include "aview/core/formula.h"

#include <algorithm>
#include <charconv>
#include <numbers>

#include "aview/core/formula_ops.h"

namespace aview {

namespace {

struct named_function {
  std::string_view name;
  formula_op op;
};

// Names are matched exactly, so case counts: "Sin" is an unknown name.
constexpr named_function functions[] = {
    {"sin", formula_op::sin},   {"cos", formula_op::cos},   {"tan", formula_op::tan},
    {"asin", formula_op::asin}, {"acos", formula_op::acos}, {"atan", formula_op::atan},
    {"sinh", formula_op::sinh}, {"cosh", formula_op::cosh}, {"tanh", formula_op::tanh},
    {"exp", formula_op::exp},   {"log", formula_op::log},   {"log10", formula_op::log10},
    {"sqrt", formula_op::sqrt}, {"abs", formula_op::abs},
};

// Longer unknown names are cut to this many bytes in the message, with "..." added; names hold
// ASCII letters and digits only, so no character is split.
constexpr std::size_t shown_name_bytes = 24;
// U+2212, as the legend prints a minus: read as '-', so that a formula copied from it reads.
constexpr std::string_view minus_sign = "\xe2\x88\x92";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A UTF-8 continuation byte: not the start of a character.
bool continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The step that combines the top with a constant: a op c, or c op a when it comes first.
formula_op with_constant(formula_op op, bool constant_first) {
  // emit_binary passes only add, sub, mul, div and pow, so default is pow. Add and mul commute and
  // need one step each; the others keep the constant's side.
  switch (op) {
    case formula_op::add:
      return formula_op::add_c;
    case formula_op::mul:
      return formula_op::mul_c;
    case formula_op::sub:
      return constant_first ? formula_op::c_sub : formula_op::sub_c;
    case formula_op::div:
      return constant_first ? formula_op::c_div : formula_op::div_c;
    default:
      return constant_first ? formula_op::c_pow : formula_op::pow_c;
  }
}

}  // namespace

class formula_compiler {
 public:
  explicit formula_compiler(std::string_view text) : text_(text) {}

  formula_result run() {
    formula_result result;
    // Measured in bytes before any token is read; the fault points at the character starting at
    // byte 1000.
    if (text_.size() > formula_max_bytes) {
      fail("too long", formula_max_bytes);
    } else {
      next();
      // A sum that ends before the text does leaves a token after a complete value, such as the
      // ')' in "x)".
      if (sum() && kind_ != token::end) stray();
    }
    if (error_) {
      result.error = *error_;
      return result;
    }
    formula f;
    f.text_ = std::string(text_);
    f.program_ = std::move(program_);
    // Computed on the folded program, so constant subexpressions add no depth.
    f.stack_ = stack_depth(f.program_);
    // Each level of nesting holds at most two values while the next is read.
    if (f.stack_ > formula_max_stack) {
      result.error = {"too deeply nested", 1};
      return result;
    }
    result.value = std::move(f);
    return result;
  }

 private:
  enum class token { number, name, symbol, end, bad };

  // Reads the token at pos_, after blanks.
  void next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    // begin_ is where the token starts, for its spelling and its error position; at the end it
    // equals the size, which position() turns into one past the last character.
    begin_ = pos_;
    if (pos_ == text_.size()) {
      kind_ = token::end;
      return;
    }
    const char c = text_[pos_];
    // ".5" starts a number; a lone "." falls through to a bad token.
    if (is_digit(c) || (c == '.' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1]))) {
      scan_number();
    } else if (is_letter(c)) {
      while (pos_ < text_.size() && (is_letter(text_[pos_]) || is_digit(text_[pos_]))) ++pos_;
      kind_ = token::name;
    } else if (std::string_view("+-*/^()").find(c) != std::string_view::npos) {
      ++pos_;
      kind_ = token::symbol;
      symbol_ = c;
    } else if (text_.substr(pos_, minus_sign.size()) == minus_sign) {
      pos_ += minus_sign.size();
      kind_ = token::symbol;
      symbol_ = '-';
    } else {
      ++pos_;
      while (pos_ < text_.size() && continues(text_[pos_])) ++pos_;
      kind_ = token::bad;
      // Cleared so that unexpected() reports the character rather than a range.
      out_of_range_ = false;
    }
  }

  void scan_number() {
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    // "1." is a number, the fraction digits being optional.
    if (pos_ < text_.size() && text_[pos_] == '.') ++pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    // An exponent only when digits follow: "2e" is 2 then the name e.
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t at = pos_ + 1;
      if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
      if (at < text_.size() && is_digit(text_[at])) {
        pos_ = at;
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
      }
    }
    const char* first = text_.data() + begin_;
    const char* last = text_.data() + pos_;
    const auto [stop, error] = std::from_chars(first, last, number_);
    // Any from_chars error, such as result_out_of_range for "1e999", makes the token bad and marks
    // it out of range.
    out_of_range_ = error != std::errc{} || stop != last;
    kind_ = out_of_range_ ? token::bad : token::number;
  }

  std::string_view spelling() const { return text_.substr(begin_, pos_ - begin_); }
  bool is(char symbol) const { return kind_ == token::symbol && symbol_ == symbol; }
  bool starts_value() const { return kind_ == token::number || kind_ == token::name || is('('); }

  // Characters before the byte, plus one.
  int position(std::size_t byte) const {
    int n = 1;
    // Each byte that starts a character counts one: after a two-byte character, byte 2 is position
    // 2.
    for (std::size_t i = 0; i < byte && i < text_.size(); ++i) n += !continues(text_[i]);
    return n;
  }

  bool fail(std::string what, std::size_t byte) {
    // Only the first fault is kept; those from callers unwinding after it are dropped.
    if (!error_) error_ = formula_error{std::move(what), position(byte)};
    return false;
  }

  // The fault of a token that cannot follow a complete value.
  bool stray() {
    if (kind_ == token::bad) return unexpected();
    // A value right after a value, as in "2x" or "2(x)".
    if (starts_value()) return fail("missing operator", begin_);
    return fail("unexpected '" + std::string(spelling()) + "'", begin_);
  }

  bool unexpected() {
    const std::string_view s = spelling();
    if (out_of_range_) return fail("number out of range", begin_);
    const auto lead = static_cast<unsigned char>(s[0]);
    // Printable ASCII or a whole UTF-8 sequence is shown; control and stray bytes are not.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A non-ASCII token is shown only when its lead byte is 0xC2 to 0xF4 and the token is exactly
    // as long as that byte announces; an ASCII one only when printable.
    const bool shown = lead >= 0x80 ? lead >= 0xC2 && lead <= 0xF4 && s.size() == length
                                    : lead >= 0x20 && lead != 0x7F;
    if (!shown) return fail("unexpected character", begin_);
    return fail("unexpected '" + std::string(s) + "'", begin_);
  }

  bool sum() {
    // Where the left operand's steps begin, so emit_binary can tell whether it is a single
    // constant.
    const std::size_t left = program_.size();
    if (!product()) return false;
    while (is('+') || is('-')) {
      const formula_op op = is('+') ? formula_op::add : formula_op::sub;
      next();
      const std::size_t right = program_.size();
      if (!product()) return false;
      emit_binary(op, left, right);
    }
    return true;
  }

  bool product() {
    const std::size_t left = program_.size();
    if (!unary()) return false;
    while (is('*') || is('/')) {
      const formula_op op = is('*') ? formula_op::mul : formula_op::div;
      next();
      const std::size_t right = program_.size();
      if (!unary()) return false;
      emit_binary(op, left, right);
    }
    return true;
  }

  bool unary() {
    // depth_ starts at -1, so the formula's own unary is level 0. The x inside 30 parentheses
    // enters at 29 and reads; inside 31 it enters at 30 and fails.
    if (depth_ == formula_max_depth) return fail("too deeply nested", begin_);
    ++depth_;
    bool ok = true;
    if (is('-')) {
      next();
      const std::size_t operand = program_.size();
      ok = unary();
      // "-2" folds into the constant -2.
      if (ok) emit_unary(formula_op::negate, operand);
    } else if (is('+')) {
      next();
      // A plus sign leaves the program unchanged.
      ok = unary();
    } else {
      ok = power();
    }
    --depth_;
    return ok;
  }

  bool power() {
    const std::size_t base = program_.size();
    if (!primary()) return false;
    if (!is('^')) return true;
    next();
    const std::size_t exponent = program_.size();
    // The exponent is a unary, so it may carry a sign and itself hold a power: 2^3^2 reads as
    // 2^(3^2).
    if (!unary()) return false;
    emit_binary(formula_op::pow, base, exponent);
    return true;
  }

  bool primary() {
    if (kind_ == token::number) {
      program_.push_back({formula_op::constant, number_});
      next();
      return true;
    }
    if (is('(')) {
      next();
      return sum() && close();
    }
    if (kind_ == token::bad) return unexpected();
    if (kind_ != token::name) return fail("missing value", begin_);
    const std::string_view name = spelling();
    // pi and e become constant steps, and x becomes the step that pushes the point.
    if (name == "x" || name == "pi" || name == "e") {
      program_.push_back({name == "x" ? formula_op::x : formula_op::constant,
                          name == "pi" ? std::numbers::pi : std::numbers::e});
      next();
      return true;
    }
    const auto* f = std::find_if(std::begin(functions), std::end(functions),
                                 [&](const named_function& g) { return g.name == name; });
    if (f == std::end(functions)) {
      std::string shown(name.substr(0, shown_name_bytes));
      if (name.size() > shown_name_bytes) shown += "...";
      return fail("unknown name '" + shown + "'", begin_);
    }
    next();
    // A known name is a function and must be followed by '('.
    if (!is('(')) return fail("missing '('", begin_);
    next();
    const std::size_t argument = program_.size();
    if (!sum() || !close()) return false;
    emit_unary(f->op, argument);
    return true;
  }

  // The ')' after a parenthesised sum.
  bool close() {
    if (is(')')) {
      next();
      return true;
    }
    if (kind_ == token::end) return fail("missing ')'", begin_);
    return stray();
  }

  bool constant_at(std::size_t at, std::size_t end) const {
    // An operand is a constant when its steps are exactly one constant step.
    return end == at + 1 && program_[at].code == formula_op::constant;
  }

  // The operands' steps begin at `left` and `right`; the program ends with the right one's.
  void emit_binary(formula_op op, std::size_t left, std::size_t right) {
    // Folding by which operands are lone constants: "2*3" becomes the constant 6, "x/2" becomes x
    // then div_c 2, "x^2" becomes x then square, and "2-x" becomes x then c_sub 2.
    const bool a = constant_at(left, right), b = constant_at(right, program_.size());
    if (a && b) {
      const double value = formula_ops::binary(op, program_[left].value, program_[right].value);
      program_.resize(left);
      program_.push_back({formula_op::constant, value});
    } else if (b) {
      const double c = program_.back().value;
      program_.pop_back();
      if (op == formula_op::pow && c == 2)
        program_.push_back({formula_op::square, 0});
      else
        program_.push_back({with_constant(op, false), c});
    } else if (a) {
      const double c = program_[left].value;
      // Removing the left constant shifts the right operand's steps down to where the left began,
      // leaving only them before the new step.
      program_.erase(program_.begin() + static_cast<std::ptrdiff_t>(left));
      program_.push_back({with_constant(op, true), c});
    } else {
      program_.push_back({op, 0});
    }
  }

  void emit_unary(formula_op op, std::size_t operand) {
    // A function of a constant is folded: sqrt(4) becomes the constant 2.
    if (constant_at(operand, program_.size()))
      program_.back().value = formula_ops::unary(op, program_.back().value);
    else
      program_.push_back({op, 0});
  }

  static int stack_depth(const std::vector<formula::step>& program) {
    int depth = 0, deepest = 0;
    // Pushes add one to the depth, and two-operand steps take two and leave one. Every other step
    // replaces the top, so the peak is the most values held at once.
    for (const formula::step& s : program) {
      if (s.code == formula_op::x || s.code == formula_op::constant)
        deepest = std::max(deepest, ++depth);
      else if (formula_ops::takes_two(s.code))
        --depth;
    }
    return deepest;
  }

  std::string_view text_;
  std::size_t pos_ = 0, begin_ = 0;  // the token is text_[begin_, pos_)
  token kind_ = token::end;
  char symbol_ = 0;  // of a symbol token, U+2212 read as '-'
  double number_ = 0;
  bool out_of_range_ = false;  // a bad token that is a number beyond the doubles
  int depth_ = -1;             // levels of nesting around the operand read: the formula's own is 0
  std::vector<formula::step> program_;
  std::optional<formula_error> error_;
};

std::string formula_error::message() const {
  return what + " at " + std::to_string(position);
}

formula_result parse_formula(std::string_view text) {
  return formula_compiler(text).run();
}

}  // namespace aview
