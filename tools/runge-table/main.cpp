// runge-table: the Runge experiment's plot table on standard output.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "interp/interp.h"

namespace {

constexpr const char* usage =
    "usage: runge-table --type equidistant|chebyshev --degree N [--hex]\n"
    "       runge-table --max-error\n"
    "  Prints the table x,p of the interpolant of 1/(1+x^2) on [-5, 5] at 1000 points,\n"
    "  with 17 significant digits, or with --hex as the bit patterns of the doubles.\n"
    "  N is an integer from 1 to 50.\n"
    "  --max-error prints n,equidistant,chebyshev: for n = 1..50 the largest |p(x) - f(x)|\n"
    "  over the same 1000 points for each kind of nodes, with 17 significant digits.\n";

// Uses %.*s because a string_view need not end in a zero. Every usage error exits with 2.
int fail(const char* what, std::string_view detail = "") {
  std::fprintf(stderr, "runge-table: %s%.*s (try --help)\n", what, static_cast<int>(detail.size()),
               detail.data());
  return 2;
}

// A whole decimal number in 1..50, nothing else.
bool parse_degree(std::string_view text, int32_t& degree) {
  // At most two digits, so the value stays small: "07" gives 7, "051" is rejected by length, and
  // "0" fails the range check.
  if (text.empty() || text.size() > 2) return false;
  int32_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value < 1 || value > max_degree) return false;
  degree = value;
  return true;
}

// The plot table's own shape: 2 x 1000 doubles column by column.
double table[2 * grid_points];

void print_table(bool hex) {
  std::printf("x,p\n");
  // k steps over pairs: table[k] is row 1 (x) and table[k + 1] is row 2 (p) of the same column.
  for (int32_t k = 0; k < 2 * grid_points; k += 2) {
    if (hex) {
      uint64_t b[2];
      std::memcpy(b, &table[k], sizeof b);
      std::printf("%016" PRIX64 ",%016" PRIX64 "\n", b[0], b[1]);
    } else {
      std::printf("%.17g,%.17g\n", table[k], table[k + 1]);
    }
  }
}

// The largest |p(t) - f(t)| over the table's columns, f(t) = 1 / (t * t + 1) in the order
// the samples take; a NaN error would be skipped, but none arises for degrees 1..50.
double largest_error() {
  double largest = 0;
  for (int32_t k = 0; k < 2 * grid_points; k += 2) {
    const double t = table[k];
    const double f = 1 / (t * t + 1);
    const double e = std::fabs(table[k + 1] - f);
    if (e > largest) largest = e;
  }
  return largest;
}

// Element (1, 1) at the first double: rows 8 bytes apart, columns 16.
const table_layout layout = {reinterpret_cast<uintptr_t>(table), -24, 8, 16};

bool print_max_errors() {
  std::printf("n,equidistant,chebyshev\n");
  // For each degree the same table is filled twice, equidistant and then Chebyshev, and each error
  // is taken before the next fill overwrites the table.
  for (int32_t n = 1; n <= max_degree; ++n) {
    double e[2];
    for (int32_t kind = 0; kind < 2; ++kind) {
      const int32_t type = kind == 0 ? subdivision_equidistant : subdivision_chebyshev;
      // Any table runge_table refuses stops the whole listing with a usage failure.
      if (!runge_table(type, n, layout)) return false;
      e[kind] = largest_error();
    }
    std::printf("%d,%.17g,%.17g\n", static_cast<int>(n), e[0], e[1]);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  set_fp_environment();
  int32_t type = 0;
  int32_t degree = 0;
  bool hex = false;
  bool max_error = false;
  // Options may come in any order, and a repeated option keeps its last value. --help prints the
  // usage and exits with 0 even after other options.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (arg == "--hex") {
      hex = true;
    } else if (arg == "--max-error") {
      max_error = true;
    } else if (arg == "--type" || arg == "--degree") {
      // --type and --degree each need a following value, and i is advanced past it.
      if (i + 1 >= argc) return fail("missing value for ", arg);
      const std::string_view value = argv[++i];
      if (arg == "--type") {
        if (value == "equidistant") {
          type = subdivision_equidistant;
        } else if (value == "chebyshev") {
          type = subdivision_chebyshev;
        } else {
          return fail("unknown type: ", value);
        }
      } else if (!parse_degree(value, degree)) {
        return fail("degree must be an integer from 1 to 50: ", value);
      }
    } else {
      return fail("unknown option: ", arg);
    }
  }
  if (max_error) {
    // Other options are detected by type, degree and hex still holding their starting values.
    if (type != 0 || degree != 0 || hex) return fail("--max-error takes no other option");
    if (!print_max_errors()) return fail("no table for these arguments");
    // Exits with 1 when flushing standard output fails, so a table cut short is not reported as
    // success.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // A table needs both --type and --degree.
  if (type == 0) return fail("missing --type");
  if (degree == 0) return fail("missing --degree");
  if (!runge_table(type, degree, layout)) return fail("no table for these arguments");
  print_table(hex);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
