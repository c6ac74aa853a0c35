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

// True when `done` held before `timeout_ms` passed; `pump` handles what is queued (a test
// with its own message loop passes its own).
template <typename Pump>
bool wait_until(const std::function<bool()>& done, DWORD timeout_ms, Pump&& pump) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    pump();
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Woken by any message; at least every 50 ms for conditions that change elsewhere.
    const DWORD wait = static_cast<DWORD>(deadline - now < 50 ? deadline - now : 50);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}

inline bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 5000) {
  return wait_until(done, timeout_ms, pump_pending);
}

}  // namespace test_support
