// aview_test_child.exe (beside the test program) with arguments, waited for with a deadline:
// its exit code, or -1 when it was still running then (it is ended) or could not start.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/gui_wait.h"

namespace aview_test {

inline int run_child(const std::wstring& arguments, DWORD deadline_ms) {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program = self;
  program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"aview_test_child.exe";
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child))
    return -1;
  CloseHandle(child.hThread);
  // This thread's windows keep answering while the child works on them.
  const bool ended = test_support::pump_until(
      [&] { return WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0; }, deadline_ms);
  DWORD code = static_cast<DWORD>(-1);
  if (ended) {
    GetExitCodeProcess(child.hProcess, &code);
  } else {
    TerminateProcess(child.hProcess, 99);
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  CloseHandle(child.hProcess);
  return ended ? static_cast<int>(code) : -1;
}

}  // namespace aview_test
