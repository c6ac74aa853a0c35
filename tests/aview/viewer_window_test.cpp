// The viewer window: 1. views switched by command, key, toolbar and menu; 2. view and place
// remembered per name; 3. table digits and bounds; 4. copy, CSV and PNG; 5. the help box;
// 6. keys work under a caller's modal dialog loop.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/aview/held_table.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::held_table;
using aview_test::only_viewer;
using test_support::pump_until;

// Posts a key press to the window with the keyboard focus inside the viewer, as a user's
// keystroke arrives: through the queue, not straight to a window procedure.
void post_key(HWND target, WPARAM key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

HWND table_child(HWND viewer) {
  return aview_test::child_of_class(viewer, L"AView110Table");
}

TEST(Views, SwitchByCommand) {
  held_table table;
  table.watch_show_name("Views by command");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::current_view(viewer), aview::view_table) << "a new window opens in Table";
  const struct {
    UINT command;
    int view;
  } steps[] = {
      {aview::cmd_view_vector, aview::view_vector}, {aview::cmd_view_graph, aview::view_graph},
      {aview::cmd_view_table, aview::view_table},   {aview::cmd_view_graph, aview::view_graph},
      {aview::cmd_view_vector, aview::view_vector}, {aview::cmd_view_table, aview::view_table}};
  for (const auto& step : steps) {
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(step.command, 0), 0);
    EXPECT_EQ(aview_test::current_view(viewer), step.view) << "after command " << step.command;
    HMENU menu = GetMenu(viewer);
    for (UINT c : {aview::cmd_view_table, aview::cmd_view_vector, aview::cmd_view_graph})
      EXPECT_EQ((GetMenuState(menu, c, MF_BYCOMMAND) & MF_CHECKED) != 0, c == step.command)
          << "check mark of " << c << " after " << step.command;
  }
}

TEST(Views, SwitchByKeys) {
  held_table table;
  table.watch_show_name("Views by keys");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  const struct {
    WPARAM key;
    int view;
  } steps[] = {{'V', aview::view_vector},
               {'G', aview::view_graph},
               {'T', aview::view_table},
               {'G', aview::view_graph}};
  for (const auto& step : steps) {
    // Whichever child has the focus gets the key; the viewer's shortcuts apply to all.
    HWND target =
        aview_test::current_view(viewer) == aview::view_table ? table_child(viewer) : viewer;
    post_key(target, step.key);
    EXPECT_TRUE(pump_until([&] { return aview_test::current_view(viewer) == step.view; }))
        << "key " << static_cast<char>(step.key) << ": expected view " << step.view << ", shown "
        << aview_test::current_view(viewer);
  }
}

TEST(Views, SwitchByToolbar) {
  held_table table;
  table.watch_show_name("Views by toolbar");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND toolbar = aview_test::child_of_class(viewer, L"ToolbarWindow32");
  ASSERT_NE(toolbar, nullptr);
  const struct {
    UINT command;
    int view;
  } clicks[] = {{aview::cmd_view_graph, aview::view_graph},
                {aview::cmd_view_vector, aview::view_vector},
                {aview::cmd_view_table, aview::view_table}};
  for (const auto& click : clicks) {
    RECT button{};
    ASSERT_TRUE(SendMessageW(toolbar, TB_GETRECT, click.command, reinterpret_cast<LPARAM>(&button)))
        << "no toolbar button " << click.command;
    const LPARAM at =
        MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(toolbar, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(pump_until([&] { return aview_test::current_view(viewer) == click.view; }))
        << "button " << click.command << ": expected view " << click.view << ", shown "
        << aview_test::current_view(viewer);
  }
}

TEST(Views, MenusListTheShortcuts) {
  held_table table;
  table.watch_show_name("Menus");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  const struct {
    UINT command;
    const wchar_t* keys;
  } items[] = {{aview::cmd_view_table, L"\tT"}, {aview::cmd_view_vector, L"\tV"},
               {aview::cmd_view_graph, L"\tG"}, {aview::cmd_copy, L"\tCtrl+C"},
               {aview::cmd_save, L"\tCtrl+S"},  {aview::cmd_full_precision, L"\tP"},
               {aview::cmd_fit, L"\tHome"},     {aview::cmd_help, L"\tF1"}};
  for (const auto& item : items) {
    wchar_t text[128] = {};
    ASSERT_GT(GetMenuStringW(GetMenu(viewer), item.command, text, 128, MF_BYCOMMAND), 0)
        << "no menu item " << item.command;
    const std::wstring label = text;
    EXPECT_NE(label.find(item.keys), std::wstring::npos)
        << "menu item " << item.command << " shows " << testing::PrintToString(label);
  }
}

TEST(Views, ViewAndPlaceAreRememberedPerName) {
  const RECT placed{120, 80, 120 + 700, 80 + 460};
  {
    held_table table;
    table.watch_show_name("Remembered");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_graph, 0), 0);
    SetWindowPos(viewer, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (int cycle = 2; cycle <= 3; ++cycle) {
    held_table table;
    table.watch_show_name("Remembered");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(aview_test::current_view(viewer), aview::view_graph) << "cycle " << cycle;
    RECT now{};
    GetWindowRect(viewer, &now);
    EXPECT_EQ(now.left, placed.left) << "cycle " << cycle;
    EXPECT_EQ(now.top, placed.top) << "cycle " << cycle;
    EXPECT_EQ(now.right - now.left, placed.right - placed.left) << "cycle " << cycle;
    EXPECT_EQ(now.bottom - now.top, placed.bottom - placed.top) << "cycle " << cycle;
  }
  held_table other;
  other.watch_show_name("Another name");
  ASSERT_NE(only_viewer(), nullptr);
  EXPECT_EQ(aview_test::current_view(only_viewer()), aview::view_table)
      << "a new name opens in Table";
}

TEST(Table, ShowsSixDigitsOrAllSeventeen) {
  held_table table;
  table.at(2, 3) = 0.1;
  table.at(1, 4) = 2.0 / 3;
  table.watch_show_name("Digits");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"0.1");
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 3), L"0.666667");
  post_key(table_child(viewer), 'P');
  EXPECT_TRUE(pump_until([&] { return SendMessageW(viewer, aview::msg_get_digits, 0, 0) == 17; }));
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"0.10000000000000001");
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 3), L"0.66666666666666663");
  EXPECT_EQ(aview_test::cell_text(viewer, 2, 0), L"(no cell)");
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_full_precision, 0), 0);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"0.1");
}

TEST(Table, LowerBoundsPlaceTheFirstElementFirst) {
  // Lower bounds 0 and -3 with the matching offset: element (0, -3) is the block's first.
  held_table table;
  table.descriptor.dims[0].lower_bound = 0;
  table.descriptor.dims[1].lower_bound = -3;
  table.descriptor.offset = 48;
  auto* block = reinterpret_cast<double*>(table.descriptor.base);
  block[0] = 7.25;
  block[1999] = -8.5;
  table.watch_show_name("Bounds");
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 0), L"7.25");
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 999), L"-8.5");
}

TEST(Table, PaintsIntoAMemoryBitmap) {
  held_table table;
  table.watch_show_name("Painted");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND grid = table_child(viewer);
  ASSERT_NE(grid, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 400, 200, BLACKNESS);
  SendMessageW(grid, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  int white = 0, dark = 0;
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 400; x += 2) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(255, 255, 255)) ++white;
      if (GetRValue(c) < 100 && GetGValue(c) < 100) ++dark;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_GT(white, 10000) << "cells are drawn on white";
  EXPECT_GT(dark, 20) << "some text is drawn";
}

std::string clipboard_text(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return "(clipboard busy)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
    for (const wchar_t* p = wide; p != nullptr && *p != 0; ++p) text += static_cast<char>(*p);
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

TEST(Copy, TableGoesToTheClipboardAsTabSeparatedText) {
  held_table table(3);
  table.at(2, 2) = 0.1;
  table.watch_show_name("Copied");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
  EXPECT_EQ(clipboard_text(viewer), "1\t2\t3\r\n0.5\t0.1\t1.5\r\n");
}

TEST(SaveCsv, FileReadsBackToTheSameDoubles) {
  held_table table(50);
  for (int32_t j = 1; j <= 50; ++j) {
    table.at(1, j) = std::ldexp(1.0 / 3 * j, j - 25);
    table.at(2, j) = -std::exp(0.37 * j) / 7;
  }
  table.at(2, 7) = -0.0;
  table.watch_show_name("Saved");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  wchar_t directory[MAX_PATH];
  GetTempPathW(MAX_PATH, directory);
  const std::wstring path = std::wstring(directory) + L"aview_window_test.csv";
  ASSERT_EQ(SendMessageW(viewer, aview::msg_save_csv, 0, reinterpret_cast<LPARAM>(path.c_str())),
            1);
  FILE* file = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  DeleteFileW(path.c_str());

  std::istringstream lines(text);
  std::string line;
  for (int32_t row = 1; row <= 2; ++row) {
    ASSERT_TRUE(std::getline(lines, line)) << "row " << row;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    std::istringstream fields(line);
    std::string field;
    for (int32_t j = 1; j <= 50; ++j) {
      ASSERT_TRUE(std::getline(fields, field, ',')) << row << "," << j;
      const double read = std::strtod(field.c_str(), nullptr);
      const double expected = table.at(row, j);
      EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
          << row << "," << j << ": wrote " << field << " for " << expected;
    }
    EXPECT_FALSE(std::getline(fields, field, ',')) << "row " << row << " has extra fields";
  }
  EXPECT_FALSE(std::getline(lines, line)) << "extra lines";
}

TEST(Copy, PlotGoesToTheClipboardAsAPicture) {
  held_table table;
  table.watch_show_name("Copied plot");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
  RECT shown{};
  // The plot is the largest visible child.
  for (HWND child = GetWindow(viewer, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetClientRect(child, &r);
    if (IsWindowVisible(child) && r.right * r.bottom > shown.right * shown.bottom) shown = r;
  }
  ASSERT_TRUE(OpenClipboard(viewer));
  HANDLE data = GetClipboardData(CF_DIB);
  ASSERT_NE(data, nullptr) << "no picture on the clipboard";
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
  EXPECT_EQ(header->biWidth, shown.right);
  EXPECT_EQ(header->biHeight, shown.bottom);
  EXPECT_EQ(header->biBitCount, 32);
  // Not a blank picture: the curve and the labels differ from the background.
  const auto* pixels = reinterpret_cast<const uint32_t*>(header + 1);
  const std::size_t count = static_cast<std::size_t>(header->biWidth) * header->biHeight;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < count; ++i)
    differing += (pixels[i] & 0xFFFFFF) != (pixels[0] & 0xFFFFFF);
  EXPECT_GT(differing, count / 200) << "of " << count << " pixels";
  GlobalUnlock(data);
  CloseClipboard();
}

TEST(SavePng, WritesAPngFileOfThePlot) {
  held_table table;
  table.watch_show_name("Saved plot");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  wchar_t directory[MAX_PATH];
  GetTempPathW(MAX_PATH, directory);
  const std::wstring path = std::wstring(directory) + L"aview_window_test.png";
  ASSERT_EQ(SendMessageW(viewer, aview::msg_save_png, 0, reinterpret_cast<LPARAM>(path.c_str())),
            1);
  FILE* file = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  unsigned char head[24] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
  std::fclose(file);
  DeleteFileW(path.c_str());
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(head, signature, 8), 0) << "PNG signature";
  EXPECT_EQ(std::memcmp(head + 12, "IHDR", 4), 0);
  const uint32_t width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  EXPECT_GT(width, 100u);
}

// F1 opens the help box; it lists the shortcuts. The box runs its own loop, so the check
// runs from a thread timer inside that loop and closes it.
std::wstring help_text;
bool help_closed = false;

void CALLBACK inspect_help_box(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Array viewer help");
  if (box == nullptr) return;
  wchar_t text[4096] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 4096);
  help_text = text;
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  help_closed = true;
}

TEST(Help, F1ListsTheShortcuts) {
  held_table table;
  table.watch_show_name("Help");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  help_text.clear();
  help_closed = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, inspect_help_box);
  post_key(table_child(viewer), VK_F1);
  EXPECT_TRUE(pump_until(
      [] { return help_closed && FindWindowW(L"#32770", L"Array viewer help") == nullptr; }));
  KillTimer(nullptr, timer);
  for (const wchar_t* expected : {L"Ctrl+C", L"Ctrl+S", L"F1", L"Home", L"Alt+Left", L"T, Ctrl+1"})
    EXPECT_NE(help_text.find(expected), std::wstring::npos)
        << "help box lacks " << testing::PrintToString(std::wstring(expected)) << " in "
        << testing::PrintToString(help_text);
}

// A caller's modal dialog (the program's wait dialog) runs its own loop; the viewer's keys
// must still work while it is open.
struct modal_script {
  HWND viewer = nullptr;
  int seen_view = -1;
};

INT_PTR CALLBACK scripted_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* script = reinterpret_cast<modal_script*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      script = reinterpret_cast<modal_script*>(lparam);
      post_key(table_child(script->viewer), 'G');
      SetTimer(dialog, 1, 50, nullptr);
      SetTimer(dialog, 2, 5000, nullptr);  // deadline
      return TRUE;
    case WM_TIMER:
      script->seen_view = aview_test::current_view(script->viewer);
      if (wparam == 2)
        EndDialog(dialog, 0);  // deadline passed
      else if (script->seen_view == 2)
        EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

TEST(ModalLoop, ShortcutsWorkWhileTheCallersDialogIsOpen) {
  held_table table;
  table.watch_show_name("Under a modal dialog");
  modal_script script;
  script.viewer = only_viewer();
  ASSERT_NE(script.viewer, nullptr);
  // A minimal dialog template: popup, no controls.
  alignas(4) WORD dialog_template[16] = {};
  auto* header = reinterpret_cast<DLGTEMPLATE*>(dialog_template);
  header->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  header->cx = 100;
  header->cy = 40;
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), header, nullptr, scripted_dialog,
                              reinterpret_cast<LPARAM>(&script));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(script.seen_view, 2) << "the G key under the modal loop";
}

}  // namespace
