// The library prepares its first viewer on a thread of its own when it is loaded; that thread
// must keep the code it runs loaded, however soon the program frees the library. A program
// that frees it with viewers open, on any thread, leaves it loaded until the last of them
// closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/aview/child_process.h"
#include "tests/aview/linked_library.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

TEST(Loading, ALibraryFreedAtOnceGoesOnlyAfterItsPreparationAndTheProcessLives) {
  // A copy under another name loads apart from the library this test is linked with.
  wchar_t linked[MAX_PATH] = L"";
  ASSERT_GT(GetModuleFileNameW(GetModuleHandleW(aview_test::linked_library), linked, MAX_PATH), 0u);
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

namespace {

// In a process of its own, which loads the library itself: freeing it with viewers open
// once waited for the watch's thread under the loader lock, for ever; freed on another thread,
// it once went from under the viewers, whose thread then faulted or hung.
TEST(Loading, AProgramFreesTheLibraryWithViewersOpenAndItStaysUntilTheyClose) {
  const struct {
    const wchar_t* which;
    const char* what;
  } cases[] = {
      {L"one", "one viewer on the table"},
      {L"two", "two viewers of one name"},
      {L"graph", "a viewer comparing runs in the Graph view"},
      {L"closed", "one of two viewers closed first"},
      {L"again", "loaded and freed twice, a viewer open each time"},
      {L"elsewhere", "freed on another thread while the viewer's takes its messages"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aview_test::run_child(std::wstring(L"unload ") + c.which, 60000), 0) << c.what;
}

}  // namespace
