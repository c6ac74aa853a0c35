#include <cfenv>
#include <cstdint>

#include "interp/interp.h"

namespace {

#if defined(__i386__) || defined(__x86_64__)
// x87 control word: exception masks in bits 0-5, precision in bits 8-9 (10 = 53 bits),
// rounding in bits 10-11 (00 = to nearest).
constexpr uint16_t x87_fields = 0x0F3F;
constexpr uint16_t x87_wanted = 0x023F;
// MXCSR: flags in bits 0-5, denormals-are-zero in bit 6, masks in bits 7-12, rounding in
// bits 13-14, flush-to-zero in bit 15. Wanted: flags clear, all masked, nearest, IEEE.
constexpr uint32_t mxcsr_wanted = 0x1F80;

void set_x86_control_words() {
  uint16_t control = 0;
  __asm__ volatile("fnclex\n\tfnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control & ~x87_fields) | x87_wanted);
  __asm__ volatile("fldcw %0" : : "m"(control));
  uint32_t mxcsr = mxcsr_wanted;
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}
#endif

}  // namespace

void set_fp_environment() {
  std::fesetround(FE_TONEAREST);
  // feholdexcept clears the flags and installs non-stop mode: every exception masked.
  std::fenv_t previous;
  std::feholdexcept(&previous);
#if defined(__i386__) || defined(__x86_64__)
  // Arithmetic is SSE2, but the runtime's cosine (on both Windows targets) computes on the
  // x87 unit, whose precision the C library leaves as the process found it.
  set_x86_control_words();
#endif
}
