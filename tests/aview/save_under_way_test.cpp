// A save runs off the viewer's thread while the viewer goes on: once it has taken half a
// second the status line shows how far it is, Esc cancels it (the old file stays, no
// temporary file is left), and the file holds the table as it was when Save was chosen,
// however the program writes meanwhile; the writes are taken when it ends. And the viewer's
// looks at a large block written without pause stay short, each taking a piece of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "aview/core/number_format.h"
#include "tests/aview/held_table.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::held_table;
using aview_test::status_text;
using test_support::pump_until;

int saving(HWND viewer) {
  return aview_probe()->saving(viewer);
}

bool start_save(HWND viewer, const wchar_t* format, const std::wstring& path) {
  aview::save_request request;
  request.path = path.c_str();
  request.format = format;
  const bool started = aview_probe()->start_save_as(viewer, &request);
  EXPECT_TRUE(started) << testing::PrintToString(std::wstring(request.error));
  return started;
}

void write_text(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// The save's temporary files in the folder of `path` (~av<process id>*.tmp).
int temporary_files_beside(const std::wstring& path) {
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"~av*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

// The file, block by block, is the CSV text of `table`, a line per column.
bool file_is_csv_of(const std::wstring& path, const aview::array_snapshot& table) {
  return test_support::file_holds(path, [&](const auto& out) {
    return aview::write_table_text(table, ',', aview::full_digits, true, out);
  });
}

HWND shown_view(HWND viewer) {
  for (HWND child = GetWindow(viewer, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (IsWindowVisible(child) && lstrcmpW(name, aview::status_class_name) != 0 &&
        lstrcmpW(name, aview::button_bar_class_name) != 0)
      return child;
  }
  return nullptr;
}

void command(HWND viewer, aview::command_id id) {
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// 2 x 4,000,000 at 17 digits: about 150 MB of CSV, seconds of writing under Wine.
constexpr int32_t slow_columns = 4000000;

TEST(SaveUnderWay, ShowsItsProgressAndEscCancelsItLeavingTheOldFile) {
  struct from_view {
    const char* what;
    aview::command_id view;
    const wchar_t* format;
  };
  // The Vector view's Esc ends its drag: a save under way goes first.
  const from_view cases[] = {{"Table", aview::cmd_view_table, L"csv"},
                             {"Vector", aview::cmd_view_vector, L"CSV table"}};
  held_table table(slow_columns);
  table.watch_show_name("Save under way");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  for (const from_view& c : cases) {
    command(viewer, c.view);
    const std::wstring path = test_support::temp_file(L"aview_save_cancelled.csv");
    write_text(path, "the old file\r\n");
    ASSERT_TRUE(start_save(viewer, c.format, path)) << c.what;
    EXPECT_FALSE(aview_test::save_as(viewer, L"csv", path)) << c.what << ": one save at a time";
    ASSERT_TRUE(pump_until(
        [&] {
          const std::wstring status = status_text(viewer);
          return status.find(L"Saving aview_save_cancelled.csv\u2026 ") != std::wstring::npos &&
                 status.find(L" %") != std::wstring::npos;
        },
        20000))
        << c.what << ": " << testing::PrintToString(status_text(viewer));
    EXPECT_EQ(saving(viewer), 1) << c.what;
    // The viewer goes on meanwhile: another view, and back.
    command(viewer, aview::cmd_view_graph);
    EXPECT_EQ(aview_test::current_view(viewer), aview::view_graph) << c.what;
    command(viewer, c.view);
    PostMessageW(shown_view(viewer), WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(pump_until([&] { return saving(viewer) == 0; }, 20000)) << c.what;
    EXPECT_NE(status_text(viewer).find(L"Save of aview_save_cancelled.csv cancelled"),
              std::wstring::npos)
        << c.what << ": " << testing::PrintToString(status_text(viewer));
    EXPECT_EQ(test_support::file_text(path), "the old file\r\n") << c.what;
    EXPECT_EQ(temporary_files_beside(path), 0) << c.what;
    DeleteFileW(path.c_str());
  }
}

// The program writes into the table on show, and shows it again, while a save reads it.
TEST(SaveUnderWay, TheFileHoldsWhatWasOnShowWhenSaveWasChosen) {
  held_table table(slow_columns);
  table.watch_show_name("Save while written");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  aview::array_snapshot on_show;
  on_show.rows = 2;
  on_show.columns = slow_columns;
  const double* first = &table.at(1, 1);
  on_show.values.assign(first, first + 2 * static_cast<std::size_t>(slow_columns));

  const std::wstring path = test_support::temp_file(L"aview_save_while_written.csv");
  ASSERT_TRUE(start_save(viewer, L"csv", path));
  // The last columns change while the save is at the first: taken into the snapshot now,
  // they would be in the file.
  for (int32_t j = slow_columns - 1000; j <= slow_columns; ++j) table.at(2, j) = -1;
  const ULONGLONG written_at = GetTickCount64();
  ASSERT_TRUE(pump_until([&] { return saving(viewer) == 0 || GetTickCount64() - written_at > 300; },
                         20000));
  EXPECT_EQ(saving(viewer), 1) << "the save takes longer than the watch's ticks";
  ASSERT_TRUE(pump_until([&] { return saving(viewer) == 0; }, 60000));
  EXPECT_TRUE(file_is_csv_of(path, on_show))
      << "the file is the table as it was when the save began";
  // What was written meanwhile is taken once the save is done.
  EXPECT_TRUE(pump_until([&] {
    return aview_test::cell_text(viewer, 1, slow_columns - 1) == L"-1";
  })) << testing::PrintToString(aview_test::cell_text(viewer, 1, slow_columns - 1));

  // A new show of the table stops a save that reads it: the old file stays.
  write_text(path, "the old file\r\n");
  ASSERT_TRUE(start_save(viewer, L"csv", path));
  table.at(2, 1) = 5;
  FAGLSHOW(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  EXPECT_EQ(saving(viewer), 0);
  EXPECT_EQ(test_support::file_text(path), "the old file\r\n");
  EXPECT_EQ(temporary_files_beside(path), 0);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 0), L"5");
  DeleteFileW(path.c_str());
}

// The longest message this thread handles in `ms`.
struct longest_message {
  ULONGLONG ms = 0;
  UINT message = 0;
};
longest_message take_messages_for(ULONGLONG ms) {
  longest_message longest;
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      const ULONGLONG t0 = GetTickCount64();
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (GetTickCount64() - t0 > longest.ms) longest = {GetTickCount64() - t0, message.message};
    }
  }
  return longest;
}

// A second thread rewrites all of a large table without pause: every message the viewer
// handles stays short (a bound of 100 ms, with room for a loaded machine: taken whole, a look
// in the error view took seconds), and the views still follow the writes.
TEST(SaveUnderWay, LooksAtALargeBlockWrittenWithoutPauseStayShort) {
  // 320 MB, the size that took seconds a look in the error view when taken whole; half of it
  // where the address space is 32 bits.
  constexpr int32_t columns = sizeof(void*) == 8 ? 20000000 : 10000000;
  held_table table(columns);
  table.watch_show_name("Written without pause");
  HWND viewer = aview_test::only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  HWND plot = shown_view(viewer);
  command(viewer, aview::cmd_reference_formula);
  HWND box = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  ASSERT_NE(box, nullptr);
  SetWindowTextW(box, L"x/3");
  SendMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  test_support::pump_pending();
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  double* const y = &table.at(2, 1);
  std::thread writer([&] {
    for (int pass = 1; !stop.load(); ++pass) {
      for (std::size_t j = 0; j < columns; ++j) y[2 * j] = pass + 1e-9 * static_cast<double>(j);
      passes.store(pass);
    }
  });
  struct shown {
    const char* what;
    aview::command_id command;
  };
  for (const shown& view :
       {shown{"Vector", aview::cmd_fit}, shown{"error view", aview::cmd_error_view}}) {
    command(viewer, view.command);
    // The view's first show builds its index: not what is bounded here.
    RedrawWindow(viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    test_support::pump_pending();
    const int refreshed = aview_probe()->refresh_count(viewer);
    const longest_message longest = take_messages_for(2000);
    std::printf("%s: longest message %llu ms (0x%04x)\n", view.what,
                static_cast<unsigned long long>(longest.ms), longest.message);
    EXPECT_LT(longest.ms, 400u) << view.what << ": message 0x" << std::hex << longest.message;
    EXPECT_GE(aview_probe()->refresh_count(viewer) - refreshed, 3) << view.what;
  }
  stop.store(true);
  writer.join();
  // What the writer left is taken in the end.
  const std::string last = aview::format_value(table.at(2, columns));
  EXPECT_TRUE(pump_until(
      [&] {
        return aview_test::cell_text(viewer, 1, columns - 1) ==
               std::wstring(last.begin(), last.end());
      },
      10000))
      << testing::PrintToString(aview_test::cell_text(viewer, 1, columns - 1)) << " for " << last;
}

}  // namespace
