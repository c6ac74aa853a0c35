// Waiting in GUI tests of every folder: pump this thread's messages until a condition holds or a
// deadline passes. Never a fixed sleep.
#pragma once

#include <windows.h>

#include <functional>

namespace test_support {

inline void pump_pending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// True when `done` held before `timeout_ms` passed.
inline bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 5000) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    pump_pending();
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

}  // namespace test_support
