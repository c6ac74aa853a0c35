// runge-table: the Runge experiment's plot table on standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "interp/interp.h"
#include "tools/runge-table/table_output.h"

namespace {

constexpr const char* usage =
    "usage: runge-table --type equidistant|chebyshev --degree N [--hex]\n"
    "  Prints the table x,p of the interpolant of 1/(1+x^2) on [-5, 5] at 1000 points,\n"
    "  with 17 significant digits, or with --hex as the bit patterns of the doubles.\n"
    "  N is an integer from 1 to 50.\n";

int fail(const char* what, std::string_view detail = "") {
  std::fprintf(stderr, "runge-table: %s%.*s (try --help)\n", what, static_cast<int>(detail.size()),
               detail.data());
  return 2;
}

// A whole decimal number in 1..50, nothing else.
bool parse_degree(std::string_view text, int32_t& degree) {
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

}  // namespace

int main(int argc, char** argv) {
  set_fp_environment();
  int32_t type = 0;
  int32_t degree = 0;
  bool hex = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (arg == "--hex") {
      hex = true;
    } else if (arg == "--type" || arg == "--degree") {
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
  if (type == 0) return fail("missing --type");
  if (degree == 0) return fail("missing --degree");
  set_table_output_hex(hex);
  runge_experiment(type, degree);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
