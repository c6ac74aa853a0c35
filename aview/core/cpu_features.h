// The x86 instruction sets this processor has and this system saves the registers of
// (CPUID, XGETBV): a wider path runs only where both say yes. The library stands on its
// own, so the program keeps the same routine in its own folder.
#pragma once

#include <cpuid.h>

#include <cstdint>

namespace aview {

struct cpu_features {
  bool sse2 = false;
  bool avx2 = false;    // and the system saves the YMM registers
  bool avx512 = false;  // F and VL, and the system saves the opmask and ZMM registers
};

inline cpu_features read_cpu_features() {
  cpu_features found;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return found;
  found.sse2 = (d & bit_SSE2) != 0;
  // Wider registers need the instructions and an operating system that saves them (XCR0).
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return found;
  uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const uint64_t saved = (static_cast<uint64_t>(high) << 32) | low;
  const uint64_t xmm_ymm = 0x6;
  if ((saved & xmm_ymm) != xmm_ymm) return found;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return found;
  found.avx2 = (b & bit_AVX2) != 0;
  // Opmask, upper halves of ZMM0-15 and ZMM16-31: saved for either register width, since
  // AVX-512 on 256-bit registers uses the masks and registers 16-31 too.
  const uint64_t zmm = 0xE0;
  found.avx512 = (b & bit_AVX512F) != 0 && (b & bit_AVX512VL) != 0 && (saved & zmm) == zmm;
  return found;
}

}  // namespace aview
