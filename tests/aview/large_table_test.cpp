// A table of millions of values leaving the viewer: Ctrl+C copies the whole table or nothing
// (and says why), Save writes the whole CSV without holding its text. Checked by what they
// produce and by the process's peak working set; each case runs in a process of its own, so
// that its peak is measured from where it starts.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <psapi.h>

#include <cstring>
#include <string>
#include <string_view>

#include "aview/core/formula.h"
#include "aview/core/number_format.h"
#include "aview/views/plot/error_csv.h"
#include "aview/views/table/table_export.h"
#include "tests/aview/held_table.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::status_text;

using aview_test::held_table;

std::size_t peak_working_set() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}

std::wstring clipboard_text(HWND owner) {
  std::wstring text = L"(clipboard busy)";
  if (!OpenClipboard(owner)) return text;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  text = data == nullptr ? L"(no text)" : static_cast<const wchar_t*>(GlobalLock(data));
  if (data != nullptr) GlobalUnlock(data);
  CloseClipboard();
  return text;
}

void put_on_clipboard(HWND owner, const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text, bytes);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The viewer's own copy of the held table, for the text it should give.
aview::array_snapshot snapshot_of(held_table& table) {
  aview::array_snapshot snapshot;
  snapshot.rows = 2;
  snapshot.columns = table.descriptor.dims[1].extent;
  const double* first = &table.at(1, 1);
  snapshot.values.assign(first, first + 2 * static_cast<std::size_t>(snapshot.columns));
  return snapshot;
}

void copy(HWND viewer) {
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
}

// 2 x 4,000,000 at 6 digits is about 100 MB of text: more than the clipboard takes.
TEST(LargeTable, CopyOfATableTooLargeCopiesNothingAndSaysSo) {
  held_table table(4000000);
  table.watch_show_name("Large copy");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  put_on_clipboard(viewer, L"before");
  const std::size_t before = peak_working_set();
  copy(viewer);
  const std::size_t grown = peak_working_set() - before;
  EXPECT_TRUE(clipboard_text(viewer) == L"before") << "nothing copied, no part of the table";
  const std::wstring status = status_text(viewer);
  EXPECT_NE(status.find(L"too large to copy"), std::wstring::npos)
      << testing::PrintToString(status);
  EXPECT_NE(status.find(L"CSV"), std::wstring::npos) << testing::PrintToString(status);
  EXPECT_LT(grown, std::size_t{64} << 20) << "the peak grew by " << (grown >> 20) << " MB";
}

TEST(LargeTable, CopyOfATableThatFitsIsTheWholeTable) {
  held_table table(300000);
  table.watch_show_name("Fitting copy");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  copy(viewer);
  const std::string want = aview::table_text(snapshot_of(table), '\t', aview::short_digits, true);
  ASSERT_LT(want.size(), aview::max_copied_text_bytes);
  EXPECT_TRUE(clipboard_text(viewer) == std::wstring(want.begin(), want.end()));
  EXPECT_EQ(status_text(viewer).find(L"too large"), std::wstring::npos);
}

// 2 x 4,000,000 at 17 digits: about 95 MB of CSV, written as it is made.
TEST(LargeTable, CsvIsTheWholeTableWrittenInBlocks) {
  held_table table(4000000);
  table.watch_show_name("Large CSV");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  const aview::array_snapshot snapshot = snapshot_of(table);
  const std::wstring path = test_support::temp_file(L"aview_large_table_test.csv");
  const std::size_t before = peak_working_set();
  ASSERT_TRUE(aview_test::save_as(viewer, L"csv", path));
  const std::size_t grown = peak_working_set() - before;
  EXPECT_LT(grown, std::size_t{32} << 20) << "the peak grew by " << (grown >> 20) << " MB";

  // The file, block by block, is the text the table gives.
  std::size_t total = 0;
  const bool same = test_support::file_holds(
      path,
      [&](const auto& out) {
        return aview::write_table_text(snapshot, ',', aview::full_digits, true, out);
      },
      &total);
  DeleteFileW(path.c_str());
  EXPECT_TRUE(same) << "the file differs from the table's text";
  EXPECT_GT(total, std::size_t{90} << 20);
}

// The error view's CSV of 2 x 4,000,000: about 190 MB, written as it is made, a block of
// points at a time, never holding the errors or the text of the whole table.
TEST(LargeTable, CsvWithTheErrorIsWrittenAsItIsMade) {
  held_table table(4000000);
  table.watch_show_name("Large error CSV");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_reference_formula, 0), 0);
  HWND plot = nullptr;
  for (HWND child = GetWindow(viewer, GW_CHILD); child != nullptr && plot == nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (FindWindowExW(child, nullptr, L"Edit", nullptr) != nullptr) plot = child;
  ASSERT_NE(plot, nullptr);
  HWND box = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  SetWindowTextW(box, L"x/3");
  SendMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  test_support::pump_pending();
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_error_view, 0), 0);
  UpdateWindow(viewer);
  test_support::pump_pending();
  const aview::array_snapshot snapshot = snapshot_of(table);
  const auto f = aview::parse_formula("x/3");
  ASSERT_TRUE(f.value);

  const std::wstring path = test_support::temp_file(L"aview_large_error_test.csv");
  const std::size_t before = peak_working_set();
  ASSERT_TRUE(aview_test::save_as(viewer, L"CSV table with the error", path));
  const std::size_t grown = peak_working_set() - before;
  EXPECT_LT(grown, std::size_t{48} << 20) << "the peak grew by " << (grown >> 20) << " MB";

  // The file, block by block, is the error view's text of the table.
  std::size_t total = 0;
  const bool same = test_support::file_holds(
      path, [&](const auto& out) { return aview::plot::write_error_csv(snapshot, *f.value, out); },
      &total);
  DeleteFileW(path.c_str());
  EXPECT_TRUE(same) << "the file differs from the error view's table";
  EXPECT_GT(total, std::size_t{150} << 20);
}

}  // namespace
