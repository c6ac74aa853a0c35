// The floating-point set-up as the processor holds it afterwards, read back from the SSE
// and x87 control registers after they were set to something else.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "interp/interp.h"

#if defined(__i386__) || defined(__x86_64__)

namespace {

uint16_t x87_control() {
  uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

void load_x87_control(uint16_t control) {
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
}

uint32_t mxcsr() {
  uint32_t value = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void load_mxcsr(uint32_t value) {
  __asm__ volatile("ldmxcsr %0" : : "m"(value));
}

struct found_state {
  const char* what;
  uint16_t x87;
  uint32_t mxcsr;
};

// Settings the process may meet at start-up: another runtime's defaults, a library that
// changed precision or rounding, unmasked exceptions with no flag pending.
const found_state found_states[] = {
    {"64-bit x87 precision", 0x037F, 0x1F80},
    {"24-bit x87 precision, rounding up", 0x087F, 0x5F80},
    {"rounding toward zero, flush to zero", 0x0F7F, 0xFF80},
    {"division by zero unmasked", 0x037B, 0x1D80},
    {"denormals are zero, rounding down", 0x077F, 0x3FC0},
};

TEST(FpEnvironment, SetsBothUnitsToNearestAllMaskedAnd53Bits) {
  for (const found_state& found : found_states) {
    SCOPED_TRACE(found.what);
    load_x87_control(found.x87);
    load_mxcsr(found.mxcsr);
    set_fp_environment();
    const uint16_t x87 = x87_control();
    const uint32_t sse = mxcsr();
    EXPECT_EQ(x87 & 0x3F, 0x3F) << std::hex << "x87 exception masks, control word " << x87;
    EXPECT_EQ((x87 >> 8) & 3, 2) << std::hex << "x87 precision, control word " << x87;
    EXPECT_EQ((x87 >> 10) & 3, 0) << std::hex << "x87 rounding, control word " << x87;
    EXPECT_EQ(sse & 0xFFFF, 0x1F80u) << std::hex << "MXCSR " << sse;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  }
}

// 1 + 2^-60 rounds to 1 in double; with 64-bit x87 precision the sum on the x87 unit keeps
// the extra bit and 2^-60 comes back out.
TEST(FpEnvironment, TheX87UnitRoundsToDouble) {
  load_x87_control(0x037F);
  set_fp_environment();
  const double one = 1.0;
  const double tiny = 0x1p-60;
  double recovered = 0;
  __asm__ volatile(
      "fldl %1\n\t"
      "faddl %2\n\t"
      "fsubl %1\n\t"
      "fstpl %0"
      : "=m"(recovered)
      : "m"(one), "m"(tiny));
  EXPECT_EQ(recovered, 0.0);
}

}  // namespace

#endif
