// table_dump: every plot table the program can make (both node kinds, degrees 1..50), as the
// viewer is shown it, one line per column: kind, degree, column, then t and p as bit
// patterns. tools/test compares the i686 and x86-64 outputs line for line.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "interp/interp.h"
#include "tests/support/doubles/recording_viewer.h"

int main() {
  set_fp_environment();
  const struct {
    int32_t type;
    char letter;
  } kinds[] = {{subdivision_equidistant, 'e'}, {subdivision_chebyshev, 'c'}};
  for (const auto& kind : kinds) {
    for (int32_t degree = 1; degree <= max_degree; ++degree) {
      recording::reset();
      int32_t type = kind.type;
      int32_t n = degree;
      runge_experiment(type, n);
      const std::vector<double>& table = recording::table_at_show();
      for (size_t k = 0; k + 1 < table.size(); k += 2) {
        uint64_t t = 0;
        uint64_t p = 0;
        std::memcpy(&t, &table[k], sizeof t);
        std::memcpy(&p, &table[k + 1], sizeof p);
        std::printf("%c %d %d %016" PRIX64 " %016" PRIX64 "\n", kind.letter,
                    static_cast<int>(degree), static_cast<int>(k / 2 + 1), t, p);
      }
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
