/*
 * Chooses and remembers which divided-difference path newton_interpolate runs. newton_path fixes
 * the path lazily on its first call, from the RUNGE_NEWTON_PATH environment variable or else from
 * newton_best_path; newton_use_path can replace it at any time. Every availability check goes
 * through cpu_supports, which rereads the CPU features each time. The AVX-512 register-width
 * choice is measured once and then kept in full_width_pays.
 */
#include "interp/newton_path.h"

#include "interp/cpu_features.h"
#include "interp/newton_kernels.h"

#include <cstdlib>
#include <cstring>

namespace {

// -1 until the first call of newton_path.
int32_t current_path = -1;
#if defined(RUNGE_NEWTON_WIDE)
// -1 until measured: 1 when 512-bit divisions pay here, else 0.
int32_t full_width_pays = -1;
#endif

// Both AVX-512 paths need only the avx512 feature. Any other code, scalar included, gives false,
// so newton_path_available answers the scalar case itself.
bool cpu_supports(const int32_t& path) {
  const cpu_features cpu = read_cpu_features();
  if (path == newton_path_sse2) return cpu.sse2;
  if (path == newton_path_avx2) return cpu.avx2;
  if (path == newton_path_avx512 || path == newton_path_avx512vl) return cpu.avx512;
  return false;
}

// An unset variable or an unknown name gives -1, which newton_path_available rejects. A named path
// that this machine lacks falls back to the best path in the same way.
int32_t initial_path() {
  const char* name = std::getenv("RUNGE_NEWTON_PATH");
  const int32_t wanted = name ? newton_path_code(name) : -1;
  return newton_path_available(wanted) ? wanted : newton_best_path();
}

}  // namespace

bool newton_path_available(const int32_t& path) {
  switch (path) {
    case newton_path_scalar:
      return true;
    case newton_path_sse2:
      return cpu_supports(path);
#if defined(RUNGE_NEWTON_WIDE)
    case newton_path_avx2:
    case newton_path_avx512vl:
    case newton_path_avx512:
      return cpu_supports(path);
#endif
    default:
      return false;
  }
}

int32_t newton_best_path() {
#if defined(RUNGE_NEWTON_WIDE)
  if (newton_path_available(newton_path_avx512)) {
    // The cache keeps the timing run to the first time it is needed.
    if (full_width_pays < 0) full_width_pays = avx512_full_width_divides_faster() ? 1 : 0;
    return full_width_pays ? newton_path_avx512 : newton_path_avx512vl;
  }
#endif
  // Counts down from avx2 to sse2. Without RUNGE_NEWTON_WIDE the switch has no avx2 case, so avx2
  // reports false and the loop goes on to sse2.
  for (int32_t path = newton_path_avx2; path > newton_path_scalar; --path)
    if (newton_path_available(path)) return path;
  return newton_path_scalar;
}

int32_t newton_path() {
  // newton_use_path also sets current_path, so after it has been called the environment variable
  // is never read.
  if (current_path < 0) current_path = initial_path();
  return current_path;
}

int32_t newton_use_path(const int32_t& path) {
  current_path = newton_path_available(path) ? path : newton_best_path();
  return current_path;
}

const char* newton_path_name(const int32_t& path) {
  switch (path) {
    case newton_path_scalar:
      return "scalar";
    case newton_path_sse2:
      return "sse2";
    case newton_path_avx2:
      return "avx2";
    case newton_path_avx512vl:
      return "avx512vl";
    case newton_path_avx512:
      return "avx512";
    default:
      return "unknown";
  }
}

// Matching is exact and case-sensitive. "unknown" gives -1, because no code in the range has that
// name.
int32_t newton_path_code(const char* name) {
  for (int32_t path = newton_path_scalar; path < newton_path_count; ++path)
    if (std::strcmp(name, newton_path_name(path)) == 0) return path;
  return -1;
}
