// Per-monitor DPI awareness where the platform has it; the functions are looked up at run
// time because older systems and Wine may lack some of them.
#pragma once

#include <windows.h>

namespace aview {

// While alive, windows created on this thread are per-monitor DPI aware (if supported).
class dpi_awareness_scope {
 public:
  dpi_awareness_scope();
  dpi_awareness_scope(const dpi_awareness_scope&) = delete;
  dpi_awareness_scope& operator=(const dpi_awareness_scope&) = delete;
  ~dpi_awareness_scope();

 private:
  void* previous_ = nullptr;
};

// The DPI the window is shown at (96 = 100 %).
int window_dpi(HWND window);

inline int scale(int value, int dpi) {
  return MulDiv(value, dpi, 96);
}

}  // namespace aview
