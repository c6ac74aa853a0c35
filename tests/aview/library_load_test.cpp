// The library prepares its first viewer on a thread of its own when it is loaded; that thread
// must keep the code it runs loaded, however soon the program frees the library.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

TEST(Loading, ALibraryFreedAtOnceGoesOnlyAfterItsPreparationAndTheProcessLives) {
  // A copy under another name loads apart from the library this test is linked with.
  wchar_t linked[MAX_PATH] = L"";
  ASSERT_GT(GetModuleFileNameW(GetModuleHandleW(L"AView110.dll"), linked, MAX_PATH), 0u);
  const std::wstring copy = test_support::temp_file(L"aview_library_load_test.dll");
  ASSERT_TRUE(CopyFileW(linked, copy.c_str(), FALSE));
  for (int round = 0; round < 32; ++round) {
    HMODULE library = LoadLibraryW(copy.c_str());
    ASSERT_NE(library, nullptr) << round;
    EXPECT_NE(GetProcAddress(library, "FAGLSHOW"), nullptr);
    FreeLibrary(library);
  }
  EXPECT_TRUE(test_support::pump_until([&] { return GetModuleHandleW(copy.c_str()) == nullptr; }))
      << "the copy stayed loaded";
  DeleteFileW(copy.c_str());
}

}  // namespace
