#include <cfenv>

#include "interp/interp.h"

#if defined(_WIN32) && defined(__i386__)
#include <float.h>
#endif

void set_fp_environment() {
  std::fesetround(FE_TONEAREST);
  // feholdexcept clears the flags and installs non-stop mode: every exception masked.
  std::fenv_t previous;
  std::feholdexcept(&previous);
#if defined(_WIN32) && defined(__i386__)
  // Arithmetic is SSE2, but the x87 unit still serves parts of the runtime.
  unsigned int control = 0;
  _controlfp_s(&control, _PC_53, _MCW_PC);
#endif
}
