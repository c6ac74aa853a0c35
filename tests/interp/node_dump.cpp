// node_dump: the nodes of both kinds for degrees 1..50, one line per node: kind, degree,
// node index from 0, then the node's bit pattern. tools/test names the first Chebyshev node
// that two builds disagree on (their cosines may differ), when their tables differ.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "interp/interp.h"

int main() {
  set_fp_environment();
  for (int32_t degree = 1; degree <= max_degree; ++degree) {
    node_array e{};
    node_array c{};
    equidistant_nodes(degree, e);
    chebyshev_nodes(degree, c);
    for (int32_t k = 0; k <= degree; ++k) {
      uint64_t be = 0;
      uint64_t bc = 0;
      std::memcpy(&be, &e[k], sizeof be);
      std::memcpy(&bc, &c[k], sizeof bc);
      std::printf("equidistant %d %d %016" PRIX64 "\n", static_cast<int>(degree),
                  static_cast<int>(k), be);
      std::printf("chebyshev %d %d %016" PRIX64 "\n", static_cast<int>(degree), static_cast<int>(k),
                  bc);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
