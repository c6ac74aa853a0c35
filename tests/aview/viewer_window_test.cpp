// The viewer window: 1. views switched by command, key, toolbar and menu; 2. view and place
// remembered per name; 3. table digits, bounds and orientation; 4. copy, CSV and PNG, saves
// that fail; 5. the help box; 6. keys work under a caller's modal dialog loop; 7. Alt
// shortcuts leave the menu bar alone.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <vector>

#include "aview/frame/command_table.h"
#include "aview/frame/help_box.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/table/table_window.h"
#include "aview/win32/dib_surface.h"
#include "tests/aview/held_table.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::held_table;
using aview_test::only_viewer;
using aview_test::status_text;
using test_support::pump_until;

// Posts a key press to the window with the keyboard focus inside the viewer, as a user's
// keystroke arrives: through the queue, not straight to a window procedure.
void post_key(HWND target, WPARAM key) {
  // A user's keystroke arrives as a down and an up through the queue. lParam 1 is a repeat count
  // of one; 0xC0000001 adds bits 30 and 31, the previous-state and transition bits that a real
  // release carries.
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// The grid window of the Table view, found by its window class. The tests post keys to it while
// the Table is on show, as they would reach it when it holds the focus.
HWND table_child(HWND viewer) {
  return aview_test::child_of_class(viewer, L"AView110Table");
}

// Filled by record_focus only while the hook is installed, and cleared before each activation, so
// each view's moves are judged alone.
std::vector<HWND> focus_moves;  // the windows the focus was given to, in order
// Kept global because record_focus, a plain hook procedure, needs it to pass each call on with
// CallNextHookEx.
HHOOK focus_hook = nullptr;

// HCBT_SETFOCUS arrives before the focus moves, with wParam the window about to get it. The hook
// always returns the chain's result; a nonzero return would stop the move and change what the test
// measures.
LRESULT CALLBACK record_focus(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_SETFOCUS) focus_moves.push_back(reinterpret_cast<HWND>(wparam));
  return CallNextHookEx(focus_hook, code, wparam, lparam);
}

// Activating the viewer puts the focus on the view on show at once, never first on the
// frame: each move of the focus costs a round of messages.
TEST(Views, ActivationFocusesTheShownViewStraightAway) {
  held_table table;
  table.watch_show_name("Focus on activation");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  // A second top-level window to take the activation away. Without it, SetActiveWindow(viewer)
  // below would find the viewer already active and do nothing.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // One view of each kind: the grid and a plot window.
  for (UINT view : {aview::cmd_view_table, aview::cmd_view_vector}) {
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(view, 0), 0);
    // The viewer must be inactive here, or the activation below would record no focus moves at
    // all.
    SetActiveWindow(other);
    ASSERT_NE(GetActiveWindow(), viewer);
    focus_moves.clear();
    // Installed for this thread only and just around the activation, so focus changes made
    // elsewhere in the test are not recorded.
    focus_hook = SetWindowsHookExW(WH_CBT, record_focus, nullptr, GetCurrentThreadId());
    ASSERT_NE(focus_hook, nullptr);
    SetActiveWindow(viewer);
    UnhookWindowsHookEx(focus_hook);
    // The window that should end up with the focus: the grid for the Table, the plot window for
    // the vector view.
    const HWND shown = view == aview::cmd_view_table
                           ? table_child(viewer)
                           : FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr);
    EXPECT_EQ(GetFocus(), shown) << view;
    // The list must not be empty; otherwise the loop below would pass without checking any move.
    ASSERT_FALSE(focus_moves.empty()) << view;
    // Every recorded move, not only the last one, must skip the frame.
    for (HWND moved : focus_moves) EXPECT_NE(moved, viewer) << "the frame had the focus " << view;
  }
  DestroyWindow(other);
}

TEST(Views, SwitchByCommand) {
  held_table table;
  table.watch_show_name("Views by command");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  // A new name has nothing remembered, so the viewer opens in its default view.
  EXPECT_EQ(aview_test::current_view(viewer), aview::view_table) << "a new window opens in Table";
  // Each view is reached from each of the others, so no single transition can hide a stale state.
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
    // The three view items act as one radio group: after each command only its own item carries
    // the check mark.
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
    // A posted key is handled only when the queue is pumped, so the test waits for the view to
    // change instead of reading it at once.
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
  HWND toolbar = aview_test::child_of_class(viewer, aview::button_bar_class_name);
  ASSERT_NE(toolbar, nullptr);
  const struct {
    UINT command;
    int view;
  } clicks[] = {{aview::cmd_view_graph, aview::view_graph},
                {aview::cmd_view_vector, aview::view_vector},
                {aview::cmd_view_table, aview::view_table}};
  for (const auto& click : clicks) {
    RECT button{};
    // TB_GETRECT fills the button's rectangle in the toolbar's client coordinates, the same
    // coordinates mouse messages carry, and returns zero when there is no button with that command
    // id.
    ASSERT_TRUE(SendMessageW(toolbar, TB_GETRECT, click.command, reinterpret_cast<LPARAM>(&button)))
        << "no toolbar button " << click.command;
    const LPARAM at =
        MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    // A down and an up at the same point make a click on the button under it.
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
  } items[] = {{aview::cmd_view_table, L"\tT"},    {aview::cmd_view_vector, L"\tV"},
               {aview::cmd_view_graph, L"\tG"},    {aview::cmd_copy, L"\tCtrl+C"},
               {aview::cmd_save, L"\tCtrl+S"},     {aview::cmd_full_precision, L"\tP"},
               {aview::cmd_fit, L"\tHome"},        {aview::cmd_help, L"\tF1"},
               {aview::cmd_transpose, L"\tCtrl+T"}};
  for (const auto& item : items) {
    wchar_t text[128] = {};
    // GetMenuStringW returns the number of characters copied, so 0 means no item with this command
    // id. Each expected key begins with a tab, so it must appear in the item's key column, not
    // merely somewhere in the label.
    ASSERT_GT(GetMenuStringW(GetMenu(viewer), item.command, text, 128, MF_BYCOMMAND), 0)
        << "no menu item " << item.command;
    const std::wstring label = text;
    EXPECT_NE(label.find(item.keys), std::wstring::npos)
        << "menu item " << item.command << " shows " << testing::PrintToString(label);
  }
}

TEST(Views, ViewAndPlaceAreRememberedPerName) {
  // Screen coordinates: a window 700 by 460 at (120, 80).
  const RECT placed{120, 80, 120 + 700, 80 + 460};
  {
    held_table table;
    table.watch_show_name("Remembered");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    // The graph view and this place are what the viewer closing at the end of this block should
    // leave under the name.
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_graph, 0), 0);
    SetWindowPos(viewer, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Two reopenings: the second shows that a viewer which changed nothing still passes the view and
  // place on.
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
    // Compared as sizes, so the check holds whether the frame's edges count as left/top or
    // right/bottom.
    EXPECT_EQ(now.right - now.left, placed.right - placed.left) << "cycle " << cycle;
    EXPECT_EQ(now.bottom - now.top, placed.bottom - placed.top) << "cycle " << cycle;
  }
  held_table other;
  other.watch_show_name("Another name");
  ASSERT_NE(only_viewer(), nullptr);
  // Nothing is kept under this other name, so it opens in the default view.
  EXPECT_EQ(aview_test::current_view(only_viewer()), aview::view_table)
      << "a new name opens in Table";
}

// Reads the check mark straight from the frame's menu by command id. The tests use it to see a
// view's options even when that view is not on show.
bool menu_checked(HWND viewer, UINT id) {
  return (GetMenuState(GetMenu(viewer), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST(Views, DigitsMarkersAndScaleAreRememberedPerName) {
  {
    held_table table;
    table.watch_show_name("Options kept");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    // Full precision raises the digits from the default 6 to 17.
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_full_precision, 0), 0);
    ASSERT_EQ(aview_probe()->digits(viewer), 17);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_markers, 0), 0);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_y_symlog, 0), 0);
    ASSERT_TRUE(menu_checked(viewer, aview::cmd_markers));
    ASSERT_TRUE(menu_checked(viewer, aview::cmd_y_symlog));
  }
  {
    held_table table;
    table.watch_show_name("Options kept");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    // The vector view, the one chosen before the first viewer closed.
    EXPECT_EQ(aview_test::current_view(viewer), 1);
    EXPECT_TRUE(menu_checked(viewer, aview::cmd_markers));
    EXPECT_TRUE(menu_checked(viewer, aview::cmd_y_symlog));
    EXPECT_FALSE(menu_checked(viewer, aview::cmd_y_linear));
    EXPECT_EQ(aview_probe()->digits(viewer), 17);
  }
  held_table other;
  other.watch_show_name("Options not kept");
  ASSERT_NE(only_viewer(), nullptr);
  // A name that kept nothing shows the default 6 digits.
  EXPECT_EQ(aview_probe()->digits(only_viewer()), 6);
}

// The plot views are made when first shown; a viewer that never showed them keeps their
// options for the next one, and a plot made late takes the place between the bars.
TEST(Views, PlotOptionsOutliveAViewerThatNeverShowedThePlot) {
  // One name over three viewers. The first sets the plot options and goes back to the Table. The
  // second only reads the menu and never makes a plot. The third makes the plot late and checks
  // the options and where it sits.
  for (int cycle = 1; cycle <= 3; ++cycle) {
    held_table table;
    table.watch_show_name("Options through a table");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    // Each cycle opens in the Table, because the first cycle switched back to it before closing,
    // so no plot window exists yet.
    EXPECT_EQ(FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr), nullptr) << cycle;
    if (cycle == 2) {
      // The plot's state is the view's before any window: the Plot menu shows it.
      EXPECT_TRUE(menu_checked(viewer, aview::cmd_markers));
      EXPECT_TRUE(menu_checked(viewer, aview::cmd_y_symlog));
      EXPECT_EQ(FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr), nullptr)
          << "asking the state made no window";
      continue;  // closes with the table on show
    }
    // Taken before the switch: the place between the bars that the plot made later must take.
    HWND table_window = FindWindowExW(viewer, nullptr, L"AView110Table", nullptr);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
    if (cycle == 1) {
      SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_markers, 0), 0);
      SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_y_symlog, 0), 0);
      // Back to the Table so the name remembers the Table view and the next viewer still opens
      // without a plot.
      SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_table, 0), 0);
      continue;
    }
    EXPECT_TRUE(menu_checked(viewer, aview::cmd_markers));
    EXPECT_TRUE(menu_checked(viewer, aview::cmd_y_symlog));
    HWND plot = FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr);
    ASSERT_NE(plot, nullptr);
    RECT plot_rect{}, table_rect{};
    GetWindowRect(plot, &plot_rect);
    GetWindowRect(table_window, &table_rect);
    // Screen rectangles of the two children, compared whole: same position and same size.
    EXPECT_TRUE(EqualRect(&plot_rect, &table_rect)) << "the plot is where the table was";
  }
}

TEST(Table, ShowsSixDigitsOrAllSeventeen) {
  held_table table;
  // at() counts from 1 and cell_text from 0, so element (2, 3) shows at cell (1, 2), and (1, 4) at
  // (0, 3).
  table.at(2, 3) = 0.1;
  table.at(1, 4) = 2.0 / 3;
  table.watch_show_name("Digits");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"0.1");
  // 2/3 at the default 6 significant digits; at 17 digits it reads 0.66666666666666663.
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 3), L"0.666667");
  // P posted to the grid, as a keystroke while the Table has the focus.
  post_key(table_child(viewer), 'P');
  EXPECT_TRUE(pump_until([&] { return aview_probe()->digits(viewer) == 17; }));
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"0.10000000000000001");
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 3), L"0.66666666666666663");
  // Row index 2 is past the table's two rows.
  EXPECT_EQ(aview_test::cell_text(viewer, 2, 0), L"(no cell)");
  // The same command turns full precision off again, back to 6 digits.
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_full_precision, 0), 0);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 2), L"0.1");
}

TEST(Table, LowerBoundsPlaceTheFirstElementFirst) {
  // Lower bounds 0 and -3 with the matching offset: element (0, -3) is the block's first.
  held_table table;
  // The lower bounds are changed on the descriptor before the show, so the viewer reads them when
  // it first takes the table.
  table.descriptor.dims[0].lower_bound = 0;
  table.descriptor.dims[1].lower_bound = -3;
  table.descriptor.offset = 48;
  auto* block = reinterpret_cast<double*>(table.descriptor.base);
  // block[0] must show at cell (0, 0). block[1999] is the last of the 2 x 1000 doubles and must
  // show at (1, 999).
  block[0] = 7.25;
  block[1999] = -8.5;
  table.watch_show_name("Bounds");
  // The library accepted the moved bounds and offset.
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 0), L"7.25");
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 999), L"-8.5");
}

// The text the grid shows at (line, field) as drawn; -1 is a header.
std::wstring shown_text(HWND viewer, int32_t row, int32_t column) {
  // Row and column here are the grid's line and field as drawn, whatever the orientation, unlike
  // cell_text, which keeps the array's indices. "(no cell)" stands for a place the probe refuses.
  aview::cell_text_request request;
  request.row = row;
  request.column = column;
  if (!aview_probe()->shown_cell_text(viewer, &request)) return L"(no cell)";
  return request.text;
}

bool transposed(HWND viewer) {
  // The probe reports 1 when each column of the array is a line of the grid.
  return aview_probe()->transposed(viewer) == 1;
}

TEST(Table, ManyMoreColumnsThanRowsShowALinePerColumn) {
  held_table table;  // 2 x 1000: (j, j / 2)
  table.watch_show_name("Records");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  // A 2 x 1000 table is turned by its shape alone: the name has nothing remembered.
  EXPECT_TRUE(transposed(viewer));
  EXPECT_TRUE(menu_checked(viewer, aview::cmd_transpose));
  const struct {
    int32_t row, column;
    const wchar_t* text;
  } cells[] = {{-1, -1, L"column"}, {-1, 0, L"row 1"},       {-1, 1, L"row 2"},
               {0, -1, L"1"},       {999, -1, L"1000"},      {0, 0, L"1"},
               {0, 1, L"0.5"},      {4, 1, L"2.5"},          {999, 0, L"1000"},
               {999, 1, L"500"},    {1000, 0, L"(no cell)"}, {0, 2, L"(no cell)"}};
  for (const auto& cell : cells)
    EXPECT_EQ(shown_text(viewer, cell.row, cell.column), cell.text)
        << cell.row << ", " << cell.column;
  // The element queries keep the array's own indices.
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 4), L"2.5");
}

TEST(Table, CtrlTTurnsTheTable) {
  held_table table;
  table.watch_show_name("Turned");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(transposed(viewer));
  // Ctrl is pressed by setting this thread's key state, which GetKeyState reads when the grid
  // takes the posted key.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  post_key(table_child(viewer), 'T');
  // Ctrl stays down until the key has been handled in the pump, and is released before the assert,
  // so a failure does not leave Ctrl held for the tests that follow.
  const bool turned = pump_until([&] { return !transposed(viewer); });
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_TRUE(turned) << "Ctrl+T";
  EXPECT_EQ(aview_test::current_view(viewer), aview::view_table) << "Ctrl+T is not T";
  EXPECT_FALSE(menu_checked(viewer, aview::cmd_transpose));
  const struct {
    int32_t row, column;
    const wchar_t* text;
  } cells[] = {{-1, -1, L"row"},  {-1, 0, L"column 1"}, {-1, 999, L"column 1000"},
               {0, -1, L"1"},     {1, -1, L"2"},        {1, 4, L"2.5"},
               {0, 999, L"1000"}, {2, 0, L"(no cell)"}};
  for (const auto& cell : cells)
    EXPECT_EQ(shown_text(viewer, cell.row, cell.column), cell.text)
        << cell.row << ", " << cell.column;
  post_key(table_child(viewer), 'T');
  EXPECT_TRUE(pump_until([&] { return aview_test::current_view(viewer) == aview::view_table; }));
  // Without Ctrl the same letter only selects the Table view, which is already shown, so the
  // orientation stays.
  EXPECT_FALSE(transposed(viewer)) << "T alone shows the Table, it does not turn it";
}

TEST(Table, ShapeChoosesTheOrientationUnlessTheNameRemembersOne) {
  {
    // 2 x 3 is shown as rows.
    held_table tall(3);  // 2 x 3: rows
    tall.watch_show_name("Orientation kept");
    ASSERT_NE(only_viewer(), nullptr);
    EXPECT_FALSE(transposed(only_viewer()));
  }
  {
    held_table wide;  // the same name, now 2 x 1000 and nothing chosen: by its shape
    wide.watch_show_name("Orientation kept");
    ASSERT_NE(only_viewer(), nullptr);
    EXPECT_TRUE(transposed(only_viewer()));
    // The user's turn is what the name keeps for its next opening.
    SendMessageW(only_viewer(), WM_COMMAND, MAKEWPARAM(aview::cmd_transpose, 0), 0);
    EXPECT_FALSE(transposed(only_viewer()));
  }
  {
    held_table wide;
    wide.watch_show_name("Orientation kept");
    ASSERT_NE(only_viewer(), nullptr);
    // Though the shape is wide, the remembered choice decides.
    EXPECT_FALSE(transposed(only_viewer())) << "the user's choice for the name wins";
  }
  held_table other;
  other.watch_show_name("Orientation not kept");
  ASSERT_NE(only_viewer(), nullptr);
  // A new name with the same shape is turned by its shape, showing that the choice above belongs
  // to one name only.
  EXPECT_TRUE(transposed(only_viewer()));
}

// The line and field at the top left of the grid, read through the probe.
aview::grid_place first_in_sight(HWND viewer) {
  aview::grid_place place;
  aview_probe()->first_in_sight(viewer, &place);
  return place;
}

// The table draws its scroll bars itself; they must scroll as the system's do. The 2 x 1000
// table shows 1000 lines of 3 fields: a vertical bar only.
TEST(Table, ItsScrollBarsScrollByLinePageAndThumb) {
  held_table table;
  table.watch_show_name("Scrolled by its bar");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND grid = table_child(viewer);
  ASSERT_NE(grid, nullptr);
  RECT client{};
  GetClientRect(grid, &client);
  // Four pixels inside the right edge: the bar is drawn by the table inside its own client area.
  const int x = client.right - 4;  // inside the vertical bar, whatever its width
  // Posts a press, an optional drag and a release at the drag's end. It waits up to 2000 ms for
  // the top line to change and returns it; when nothing changes, the old line comes back after
  // that wait.
  const auto press = [&](int y, int drag_to = -1) {
    const int32_t before = first_in_sight(viewer).row;
    PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    if (drag_to >= 0) PostMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, drag_to));
    PostMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, drag_to >= 0 ? drag_to : y));
    pump_until([&] { return first_in_sight(viewer).row != before; }, 2000);
    return first_in_sight(viewer).row;
  };
  ASSERT_EQ(first_in_sight(viewer).row, 0);
  // Three pixels above the bottom lies the down arrow: one line per press.
  EXPECT_EQ(press(client.bottom - 3), 1) << "the down arrow";
  EXPECT_EQ(press(client.bottom - 3), 2);
  // Three pixels below the top lies the up arrow, taking 2 back to 1.
  EXPECT_EQ(press(3), 1) << "the up arrow";
  const int32_t page = press(client.bottom / 2) - 1;  // below the thumb
  EXPECT_GT(page, 5) << "a page is the lines in sight";
  // On a 1000-line track the thumb is still above the middle after one page, so a second click
  // pages again, to 1 + 2 × page.
  EXPECT_EQ(press(client.bottom / 2), 1 + 2 * page);
  // The thumb, taken at the top and dragged past the end: the last page.
  SendMessageW(grid, WM_VSCROLL, SB_TOP, 0);
  ASSERT_EQ(first_in_sight(viewer).row, 0);
  // Dragged 40 pixels past the bottom, the thumb stops at the last page: the top line is 1000 −
  // page, for example 970 for a page of 30.
  EXPECT_EQ(press(20, client.bottom + 40), 1000 - page) << "the thumb dragged to the end";
  // Scroll messages from elsewhere still work.
  SendMessageW(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
  EXPECT_EQ(first_in_sight(viewer).row, 500);
  SendMessageW(grid, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(first_in_sight(viewer).row, 1000 - page);
  // Three fields fit across, so the first field in sight stays 0.
  EXPECT_EQ(first_in_sight(viewer).column, 0) << "no sideways scroll";
}

// Where everything fits there is no bar: the grid's white reaches the window's edges.
TEST(Table, ATableThatFitsHasNoScrollBar) {
  // A 2 x 3 table fits the window in either direction.
  held_table table(3);
  table.watch_show_name("No bars");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND grid = table_child(viewer);
  ASSERT_NE(grid, nullptr);
  RECT client{};
  GetClientRect(grid, &client);
  aview::dib_surface image;
  ASSERT_TRUE(image.resize(client.right, client.bottom));
  // The grid paints into the memory surface; GdiFlush makes sure pending GDI drawing is in the
  // bits before they are read directly.
  SendMessageW(grid, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image.dc()), PRF_CLIENT);
  GdiFlush();
  // 32-bit pixels in rows of client.right; the mask drops the top byte so only the colour is
  // compared.
  const auto pixel = [&](int x, int y) { return image.bits()[y * client.right + x] & 0xFFFFFF; };
  // Three pixels in from the right edge, mid-height: where a vertical bar would be drawn.
  EXPECT_EQ(pixel(client.right - 3, client.bottom / 2), 0xFFFFFFu) << "no vertical bar";
  EXPECT_EQ(pixel(client.right / 2, client.bottom - 3), 0xFFFFFFu) << "no horizontal bar";
  SendMessageW(grid, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(first_in_sight(viewer).row, 0);
}

TEST(Table, PaintsIntoAMemoryBitmap) {
  held_table table;
  table.watch_show_name("Painted");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND grid = table_child(viewer);
  ASSERT_NE(grid, nullptr);
  // A memory DC and bitmap compatible with the screen. They are painted black first, so every
  // white pixel counted was drawn by the grid.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 400, 200, BLACKNESS);
  SendMessageW(grid, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  int white = 0, dark = 0;
  // Every second pixel each way: 200 × 100 = 20000 samples, so more than 10000 white means over
  // half the area.
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 400; x += 2) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(255, 255, 255)) ++white;
      // Low red and green catch black and dark blue text alike.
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
  // Returns a marker text, not an empty string, so a busy clipboard shows as itself in the
  // comparison.
  if (!OpenClipboard(owner)) return "(clipboard busy)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
    // Each UTF-16 unit is narrowed to a char, which is enough because the expected texts are plain
    // ASCII.
    for (const wchar_t* p = wide; p != nullptr && *p != 0; ++p) text += static_cast<char>(*p);
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

TEST(Copy, TableGoesToTheClipboardAsTabSeparatedTextAsShown) {
  held_table table(3);
  // Rows of (j, j / 2) for j = 1..3, with the middle element of row 2 set to 0.1: row 2 reads 0.5,
  // 0.1, 1.5.
  table.at(2, 2) = 0.1;
  table.watch_show_name("Copied");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(aview_probe()->transposed(viewer), 0) << "2 x 3 shows rows";
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
  // A header line first, tab-separated fields, and CR LF after every line, including the last.
  EXPECT_EQ(clipboard_text(viewer),
            "row\tcolumn 1\tcolumn 2\tcolumn 3\r\n1\t1\t2\t3\r\n2\t0.5\t0.1\t1.5\r\n");
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_transpose, 0), 0);
  ASSERT_EQ(aview_probe()->transposed(viewer), 1);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
  // Turned, each line is a column of the array, with "row 1" and "row 2" as headers.
  EXPECT_EQ(clipboard_text(viewer),
            "column\trow 1\trow 2\r\n1\t1\t0.5\r\n2\t2\t0.1\r\n3\t3\t1.5\r\n");
}

using test_support::file_text;
using test_support::temp_file;

// The lines of a CSV text, each split at the commas, without the CR LF.
std::vector<std::vector<std::string>> csv_lines(const std::string& text) {
  // getline splits at LF. Each line must then end in CR, which is checked and removed. A trailing
  // empty field after a final comma is not counted by getline, so it cannot be told apart.
  std::vector<std::vector<std::string>> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "line " << lines.size() << " ends CR LF";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

TEST(SaveCsv, FileReadsBackToTheSameDoublesInEitherOrientation) {
  held_table table(50);
  for (int32_t j = 1; j <= 50; ++j) {
    // ldexp scales by 2^(j − 25): j = 1 gives 1/3 × 2^−24 and j = 50 gives 50/3 × 2^25. Row 2
    // holds negative exponentials, so the values cover many magnitudes and both signs.
    table.at(1, j) = std::ldexp(1.0 / 3 * j, j - 25);
    table.at(2, j) = -std::exp(0.37 * j) / 7;
  }
  // Negative zero checks that the sign is written: the bitwise compare below would fail on "0".
  table.at(2, 7) = -0.0;
  table.watch_show_name("Saved");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  const std::wstring path = temp_file(L"aview_window_test.csv");
  // 2 x 50 opens as records, a line per column; Ctrl+T turns it to a line per row.
  for (const bool transposed : {true, false}) {
    ASSERT_EQ(aview_probe()->transposed(viewer), transposed ? 1 : 0);
    ASSERT_TRUE(aview_test::save_as(viewer, L"csv", path));
    const auto lines = csv_lines(file_text(path));
    DeleteFileW(path.c_str());
    // Turned: 50 lines of 2 fields; otherwise 2 lines of 50. Each also has a header line and a
    // leading label field.
    const int32_t outer = transposed ? 50 : 2, inner = transposed ? 2 : 50;
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(outer) + 1) << "transposed " << transposed;
    ASSERT_EQ(lines[0].size(), static_cast<std::size_t>(inner) + 1);
    EXPECT_EQ(lines[0][0], transposed ? "column" : "row");
    EXPECT_EQ(lines[0][inner], (transposed ? "row " : "column ") + std::to_string(inner));
    for (int32_t o = 1; o <= outer; ++o) {
      const auto& fields = lines[static_cast<std::size_t>(o)];
      ASSERT_EQ(fields.size(), static_cast<std::size_t>(inner) + 1) << "line " << o;
      EXPECT_EQ(fields[0], std::to_string(o));
      for (int32_t i = 1; i <= inner; ++i) {
        const std::string& field = fields[static_cast<std::size_t>(i)];
        // Compared bit for bit, so a lost last digit or a lost sign of zero fails where == could
        // pass.
        const double read = std::strtod(field.c_str(), nullptr);
        // In the turned file, line o is array column o, so field i is element (i, o).
        const double expected = transposed ? table.at(i, o) : table.at(o, i);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << "transposed " << transposed << ", line " << o << ", field " << i << ": wrote "
            << field << " for " << expected;
      }
    }
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_transpose, 0), 0);
  }
}

// Saves through the probe and hands back the request's error text, which the tests check when a
// save fails.
bool save_as(HWND viewer, const std::wstring& path, const wchar_t* format, std::wstring& error) {
  aview::save_request request;
  request.path = path.c_str();
  request.format = format;
  const bool saved = aview_probe()->save_as(viewer, &request);
  error = request.error;
  return saved;
}

// What Save writes replaces the file in one step: a refused write leaves the old file as
// it was, leaves no temporary file beside it and says why.
TEST(Save, OverAReadOnlyFileKeepsItAndSaysWhy) {
  held_table table(4);
  table.watch_show_name("Read-only target");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  const struct {
    const wchar_t* file;
    const wchar_t* format;
  } cases[] = {{L"aview_read_only_test.csv", L"csv"}, {L"aview_read_only_test.png", L"png"}};
  for (const auto& c : cases) {
    const std::wstring path = temp_file(c.file);
    // Clears a read-only flag left by an earlier run, so the file can be written afresh.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    {
      FILE* file = _wfopen(path.c_str(), L"wb");
      ASSERT_NE(file, nullptr);
      std::fputs("old contents", file);
      std::fclose(file);
    }
    // Read-only, so the save's write is refused.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    std::wstring error;
    EXPECT_FALSE(save_as(viewer, path, c.format, error)) << testing::PrintToString(path);
    EXPECT_FALSE(error.empty()) << "a failed save says why";
    EXPECT_EQ(file_text(path), "old contents");
    // Field 1 of the status bar must not claim a save.
    EXPECT_EQ(status_text(viewer, 1).find(L"Saved"), std::wstring::npos);
    // Nothing else is left beside it.
    WIN32_FIND_DATAW found{};
    // The pattern matches the file and anything whose name begins with its name, such as a
    // temporary file beside it; each match found must be the file itself.
    HANDLE search = FindFirstFileW((path + L"*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
      EXPECT_EQ(std::wstring(found.cFileName), c.file) << "left behind";
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Writable again, for the second save and so DeleteFileW can remove the file afterwards.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Writable again, the same save replaces the file and the status bar says so.
    EXPECT_TRUE(save_as(viewer, path, c.format, error)) << testing::PrintToString(error);
    EXPECT_NE(file_text(path), "old contents");
    EXPECT_NE(status_text(viewer, 1).find(L"Saved " + std::wstring(c.file)), std::wstring::npos)
        << testing::PrintToString(status_text(viewer, 1));
    DeleteFileW(path.c_str());
  }
}

// The save dialog, driven from a thread timer inside its own loop: where it starts, then a
// typed name (or Cancel).
struct dialog_script {
  // The name typed into the dialog.
  std::wstring typed;  // empty: cancel
  // Filled by the timer from the dialog's current folder.
  std::wstring start_folder;
  // Set once, so the timer acts on the first dialog that is ready and then does nothing.
  bool done = false;
};
// Global, because a timer procedure receives no pointer of the caller's.
dialog_script save_script;

// A thread timer is dispatched by whichever loop pumps this thread, so this runs inside the
// dialog's own modal loop while SendMessageW waits for Save to return.
void CALLBACK drive_save_dialog(HWND, UINT, UINT_PTR, DWORD) {
  if (save_script.done) return;
  HWND dialog = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) CALLBACK -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // "#32770" is the dialog class; the first visible one on this thread is taken.
        if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) return;
  wchar_t folder[MAX_PATH] = {};
  // Until the dialog knows its folder the call returns nothing useful, and the timer tries again
  // 30 ms later.
  if (SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder)) <= 0)
    return;  // not ready yet
  save_script.start_folder = folder;
  save_script.done = true;
  if (save_script.typed.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // The name box is an edit or a combo box, by the dialog's version.
  for (const int box : {edt1, cmb13})
    if (HWND name = GetDlgItem(dialog, box)) SetWindowTextW(name, save_script.typed.c_str());
  // Posted after the name is set, so the dialog takes that name when it handles OK.
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// Returns an empty string when the folder is unknown. CoTaskMemFree accepts the null pointer left
// in that case.
std::wstring known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Runs Save with the dialog scripted; the folder the dialog started in.
std::wstring save_through_dialog(HWND viewer, const std::wstring& typed) {
  // Reset before each run, so a start folder from an earlier dialog cannot be returned.
  save_script = {typed, {}, false};
  // A thread timer (no window) every 30 ms, killed once Save has returned with its dialog closed.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, drive_save_dialog);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_save, 0), 0);
  KillTimer(nullptr, timer);
  return save_script.start_folder;
}

// Compares case-insensitively, with trailing separators removed, so a folder ending in a backslash
// equals the same folder without it.
bool same_folder(const std::wstring& a, const std::wstring& b) {
  auto trimmed = [](std::wstring s) {
    while (!s.empty() && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
    return s;
  };
  return _wcsicmp(trimmed(a).c_str(), trimmed(b).c_str()) == 0;
}

TEST(Save, DialogStartsInDocumentsOrPicturesThenInTheLastFolder) {
  const std::wstring documents = known_folder(FOLDERID_Documents);
  const std::wstring pictures = known_folder(FOLDERID_Pictures);
  ASSERT_FALSE(documents.empty());
  ASSERT_FALSE(pictures.empty());
  held_table table(4);
  table.watch_show_name("Save dialog");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  // Cancelled: nothing is written and the next dialog still starts in the user's folder.
  EXPECT_TRUE(same_folder(save_through_dialog(viewer, L""), documents)) << "a table";
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  EXPECT_TRUE(same_folder(save_through_dialog(viewer, L""), pictures)) << "a picture";
  EXPECT_EQ(status_text(viewer, 1).find(L"Saved"), std::wstring::npos);

  const std::wstring target = temp_file(L"aview_dialog_test.png");
  DeleteFileW(target.c_str());
  // A full path typed into the name box, so the PNG goes to that folder, which becomes the last
  // one used.
  save_through_dialog(viewer, target);
  EXPECT_NE(file_text(target), "(no file)");
  EXPECT_NE(status_text(viewer, 1).find(L"Saved aview_dialog_test.png"), std::wstring::npos)
      << testing::PrintToString(status_text(viewer, 1));
  DeleteFileW(target.c_str());
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_table, 0), 0);
  const std::wstring temp = temp_file(L"");
  // Switched back to the Table, a different kind from the PNG, the dialog still starts in the
  // folder the PNG went to.
  EXPECT_TRUE(same_folder(save_through_dialog(viewer, L""), temp))
      << "the last folder, also for another kind: "
      << testing::PrintToString(save_script.start_folder);
}

TEST(Save, IntoAMissingFolderFailsAndSaysWhy) {
  held_table table(4);
  table.watch_show_name("Missing folder");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  std::wstring error;
  // The folder in the path does not exist, so the save must fail with a reason.
  EXPECT_FALSE(save_as(viewer, temp_file(L"aview no such folder\\table.csv"), L"csv", error));
  EXPECT_FALSE(error.empty());
  // An unknown format fails too, and also says why.
  EXPECT_FALSE(save_as(viewer, temp_file(L"aview_unknown_format.xyz"), L"xyz", error));
  EXPECT_FALSE(error.empty());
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
    // The largest visible child by client area is taken as the plot; its client size must match
    // the picture's.
    if (IsWindowVisible(child) && r.right * r.bottom > shown.right * shown.bottom) shown = r;
  }
  ASSERT_TRUE(OpenClipboard(viewer));
  // CF_DIB is a BITMAPINFOHEADER followed by the picture. The pixels are read straight after the
  // header.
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
  // Pixels whose colour differs from the first pixel, the background, must be more than 1 in 200.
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
  ASSERT_TRUE(aview_test::save_as(viewer, L"png", path));
  FILE* file = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  unsigned char head[24] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
  std::fclose(file);
  DeleteFileW(path.c_str());
  // The 8-byte PNG signature. Then comes the IHDR chunk: its length at byte 8, its type at 12 and
  // the width at 16.
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(head, signature, 8), 0) << "PNG signature";
  EXPECT_EQ(std::memcmp(head + 12, "IHDR", 4), 0);
  // The width is stored big-endian in bytes 16 to 19.
  const uint32_t width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  EXPECT_GT(width, 100u);
}

// F1 opens the help box; it lists the shortcuts. The box runs its own loop, so the check
// runs from a thread timer inside that loop and closes it.
std::wstring help_text;
// Set by the timer once it has read the box and posted OK.
bool help_closed = false;
// One line of the help box: the keys cell and the text cell, with their screen rectangles.
struct help_cell_pair {
  std::wstring keys, text;
  RECT keys_at{}, text_at{};
};
// The help lines in dialog order: item i of help_keys_id and help_text_id.
std::vector<help_cell_pair> help_cells;

std::wstring text_of(HWND window) {
  // Texts longer than the buffer are cut.
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// The box is found by class and caption. Pairs are read from consecutive ids until either control
// is missing, so the count is the number of whole lines.
void CALLBACK inspect_help_box(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Array viewer help");
  if (box == nullptr) return;
  help_cells.clear();
  for (int i = 0;; ++i) {
    HWND keys = GetDlgItem(box, aview::help_keys_id + i);
    HWND text = GetDlgItem(box, aview::help_text_id + i);
    if (keys == nullptr || text == nullptr) break;
    help_cell_pair pair{text_of(keys), text_of(text)};
    GetWindowRect(keys, &pair.keys_at);
    GetWindowRect(text, &pair.text_at);
    help_cells.push_back(pair);
  }
  help_text = text_of(GetDlgItem(box, aview::help_mouse_id));
  // Posted, so the box closes when its loop next takes messages. The test therefore waits until
  // the box is gone, not only for help_closed.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  help_closed = true;
}

// F1 shows a line per row of the command table, made from it: each line's keys cell names
// every key of its row (a command of the menu only its menu item), the Save line every
// format the views write, and the two columns stay apart however the text wraps.
TEST(Help, F1ListsEveryShortcutOfTheCommandTable) {
  held_table table;
  table.watch_show_name("Help");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  help_text.clear();
  help_cells.clear();
  help_closed = false;
  // A 50 ms thread timer that runs inside the help box's own loop, which F1 starts.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, inspect_help_box);
  post_key(table_child(viewer), VK_F1);
  EXPECT_TRUE(pump_until(
      [] { return help_closed && FindWindowW(L"#32770", L"Array viewer help") == nullptr; }));
  KillTimer(nullptr, timer);

  // The expected lines come from the same command table that the help box is made from.
  const std::vector<aview::command_row> commands =
      aview::make_command_table(aview::registered_views());
  ASSERT_EQ(help_cells.size(), commands.size());
  // The right edge of the widest keys cell. Every text cell must start to the right of it, so the
  // two columns never overlap.
  LONG keys_right = 0;
  for (const help_cell_pair& cell : help_cells)
    keys_right = std::max(keys_right, cell.keys_at.right);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const aview::command_row& row = commands[i];
    const help_cell_pair& cell = help_cells[i];
    bool any_key = false;
    for (const aview::key_chord& chord : row.keys) {
      // A chord with key 0 names no key and is skipped.
      if (chord.key == 0) continue;
      any_key = true;
      EXPECT_NE(cell.keys.find(chord.text), std::wstring::npos)
          << "line " << i << " lacks " << testing::PrintToString(std::wstring(chord.text)) << ": "
          << testing::PrintToString(cell.keys);
    }
    // A row with no key: its keys cell is the menu label with each '&' removed.
    if (!any_key) {
      std::wstring item;
      for (const wchar_t* c = row.label; *c; ++c)
        if (*c != L'&') item += *c;
      EXPECT_EQ(cell.keys, item) << "a command of the menu only, line " << i;
    }
    EXPECT_FALSE(cell.text.empty()) << i;
    // The same top means the two cells sit on one line. Each line starting at or below the
    // previous text's bottom means a wrapped text pushes the lines below it down.
    EXPECT_EQ(cell.text_at.top, cell.keys_at.top) << "line " << i << " lost its row";
    EXPECT_GT(cell.text_at.left, keys_right) << "line " << i << " lost its column";
    if (i > 0) {
      EXPECT_GE(cell.keys_at.top, help_cells[i - 1].text_at.bottom) << i;
    }
    // Only the Save line lists the formats.
    if (row.id != aview::cmd_save) continue;
    for (const wchar_t* format :
         {L"CSV", L"PNG picture of the plot", L"2\u00d7", L"3\u00d7", L"SVG"}) {
      EXPECT_NE(cell.text.find(format), std::wstring::npos)
          << "the Save line lacks " << testing::PrintToString(std::wstring(format)) << ": "
          << testing::PrintToString(cell.text);
    }
  }
  // The Save line wraps, and its row grows with it.
  const auto height = [](const RECT& r) { return r.bottom - r.top; };
  // The Save line is taller than the first line, as its text wraps.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].id == aview::cmd_save) {
      EXPECT_GT(height(help_cells[i].text_at), height(help_cells[0].text_at));
    }
  }
  EXPECT_NE(help_text.find(L"double-click"), std::wstring::npos)
      << testing::PrintToString(help_text);
}

// A caller's modal dialog (the program's wait dialog) runs its own loop; the viewer's keys
// must still work while it is open.
struct modal_script {
  // The viewer whose view the timer reads.
  HWND viewer = nullptr;
  // The last view the timer saw; it stays -1 if no timer ever fired.
  int seen_view = -1;
};

// The script pointer lives in DWLP_USER. It is null before WM_INITDIALOG, but only WM_INITDIALOG
// and WM_TIMER use it, and WM_INITDIALOG stores it first.
INT_PTR CALLBACK scripted_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* script = reinterpret_cast<modal_script*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      script = reinterpret_cast<modal_script*>(lparam);
      // Posted before the dialog's loop takes messages, so only that loop can deliver G to the
      // grid.
      post_key(table_child(script->viewer), 'G');
      // Timer 1 polls every 50 ms; timer 2 ends the dialog after 5 s if the view never changed.
      SetTimer(dialog, 1, 50, nullptr);
      SetTimer(dialog, 2, 5000, nullptr);  // deadline
      return TRUE;
    case WM_TIMER:
      script->seen_view = aview_test::current_view(script->viewer);
      // The deadline ends with 0, so the test's check for a result of 1 fails.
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
  // &script reaches WM_INITDIALOG as lParam; the result is the value passed to EndDialog.
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), header, nullptr, scripted_dialog,
                              reinterpret_cast<LPARAM>(&script));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(script.seen_view, 2) << "the G key under the modal loop";
}

// Alt+Left runs Back; the window never sees that chord, and the release of Alt that follows
// must not put the menu bar in its keyboard mode (a modal loop: seen from a thread timer).
bool menu_mode_seen = false;

// GUI_INMENUMODE is set while the thread's menu bar is in keyboard mode. EndMenu leaves that mode,
// so a failure does not leave the test stuck in it.
void CALLBACK watch_menu_mode(HWND, UINT, UINT_PTR, DWORD) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE) != 0) {
    menu_mode_seen = true;
    EndMenu();
  }
}

TEST(AltKeys, AltLeftGoesBackAndLeavesTheMenuBarAlone) {
  held_table table;
  table.watch_show_name("Alt keys");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  HMENU menu = GetMenu(viewer);
  // Bit 29 is the context code for a key pressed with Alt held; the released value sets bits 30
  // and 31 with a repeat count of 1.
  constexpr LPARAM alt_down = 1 << 29, released = static_cast<LPARAM>(0xC0000001u);
  // Alt let go after Left, and before it.
  for (const bool alt_first : {false, true}) {
    // A zoom gives Back one step to undo; after that step Back is greyed again.
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_zoom_in, 0), 0);
    ASSERT_EQ(GetMenuState(menu, aview::cmd_back, MF_BYCOMMAND) & MF_GRAYED, 0u);
    menu_mode_seen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, watch_menu_mode);
    // With Alt held, the system delivers both key presses as WM_SYSKEYDOWN, so they are posted
    // that way.
    PostMessageW(viewer, WM_SYSKEYDOWN, VK_MENU, alt_down | 1);
    PostMessageW(viewer, WM_SYSKEYDOWN, VK_LEFT, alt_down | 1);
    // If Alt is released first, Left's release arrives as a plain WM_KEYUP; otherwise it is still
    // a WM_SYSKEYUP with the context bit set.
    if (alt_first) {
      PostMessageW(viewer, WM_KEYUP, VK_MENU, released);
      PostMessageW(viewer, WM_KEYUP, VK_LEFT, released);
    } else {
      PostMessageW(viewer, WM_SYSKEYUP, VK_LEFT, alt_down | released);
      PostMessageW(viewer, WM_SYSKEYUP, VK_MENU, released);
    }
    // Back greys once the single zoom step is undone, which shows that Alt+Left ran Back.
    EXPECT_TRUE(pump_until([&] {
      return (GetMenuState(menu, aview::cmd_back, MF_BYCOMMAND) & MF_GRAYED) != 0;
    })) << "Alt+Left went back; Alt released first "
        << alt_first;
    // Everything posted has been handled once the queue is empty.
    EXPECT_TRUE(pump_until([] { return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) == 0; }));
    KillTimer(nullptr, timer);
    EXPECT_FALSE(menu_mode_seen) << "the release of Alt opened the menu bar; Alt released first "
                                 << alt_first;
  }
}

// A view's keys that are shortcuts live in the command table only: posted to the view's
// window, as a keystroke arrives, they run the command; the keys the table does not have
// (arrows, End) stay the view's own.
TEST(Keys, TheCommandTablesShortcutsReachTheViewWithTheFocus) {
  using aview::plot::plot_state;
  held_table table;
  table.watch_show_name("Keys of the views");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);

  HWND grid = table_child(viewer);
  post_key(grid, VK_END);
  ASSERT_TRUE(pump_until([&] { return aview::table_first_in_sight(grid).row > 0; }));
  post_key(grid, VK_HOME);
  EXPECT_TRUE(pump_until([&] { return aview::table_first_in_sight(grid).row == 0; }))
      << "Home in the table";

  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  HWND plot = FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr);
  ASSERT_NE(plot, nullptr);
  // The plot's left edge before each key, for the Left step to compare against.
  double x0 = 0;
  const struct {
    WPARAM key;
    const char* what;
    // Tests the plot's state after the key; x0 is the left edge taken before it.
    bool (*holds)(const plot_state&, double x0);
  } steps[] = {
      {VK_OEM_PLUS, "+ zooms in", [](const plot_state& p, double) { return !p.fitted; }},
      {VK_HOME, "Home fits", [](const plot_state& p, double) { return p.fitted; }},
      {VK_BACK, "Backspace goes back", [](const plot_state& p, double) { return !p.fitted; }},
      {VK_LEFT, "Left pans", [](const plot_state& p, double x) { return p.x0 < x; }},
      {'M', "M shows markers", [](const plot_state& p, double) { return p.markers; }},
      {'O', "O: log y axis",
       [](const plot_state& p, double) { return p.scale == aview::plot::y_scale::log; }},
      {'S', "S: symlog y axis",
       [](const plot_state& p, double) { return p.scale == aview::plot::y_scale::symlog; }},
      {'L', "L: linear y axis",
       [](const plot_state& p, double) { return p.scale == aview::plot::y_scale::linear; }},
      {'M', "M hides the markers", [](const plot_state& p, double) { return !p.markers; }},
  };
  for (const auto& step : steps) {
    x0 = aview::plot::get_plot_state(plot).x0;
    post_key(plot, step.key);
    // The predicate is polled while the queue is pumped, because the key is only posted.
    EXPECT_TRUE(pump_until([&] { return step.holds(aview::plot::get_plot_state(plot), x0); }))
        << step.what;
  }
}

// After a resize the status bar is painted again whole: painting only what it gained left
// the size grip drawn at its old right end.
TEST(StatusBar, AResizeRepaintsTheWholeBar) {
  held_table table;
  table.watch_show_name("Resized");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND status = aview_test::child_of_class(viewer, aview::status_class_name);
  ASSERT_NE(status, nullptr);
  // Everything is painted first, so whatever is invalid afterwards comes from the resize.
  RedrawWindow(viewer, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT before{};
  GetWindowRect(viewer, &before);
  // 150 pixels wider and 60 taller, keeping the window's place.
  SetWindowPos(viewer, nullptr, 0, 0, before.right - before.left + 150,
               before.bottom - before.top + 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{}, update{};
  GetClientRect(status, &client);
  // Read without erasing. The update area must span the bar's whole width, not only the strip it
  // gained.
  ASSERT_TRUE(GetUpdateRect(status, &update, FALSE)) << "nothing to paint after the resize";
  EXPECT_EQ(update.left, client.left);
  EXPECT_EQ(update.right, client.right);
}

// An empty rectangle when the toolbar has no button for the command.
RECT button_rect(HWND toolbar, UINT command) {
  RECT r{};
  SendMessageW(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&r));
  return r;
}

// The centre of a client rectangle, packed as a mouse message's lParam.
LPARAM middle_of(const RECT& r) {
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The toolbar's buttons act as push buttons: a command when pressed and released on the same
// enabled button, none otherwise.
TEST(Toolbar, AButtonRunsItsCommandOnlyWhenPressedAndReleasedOnIt) {
  held_table table;
  table.watch_show_name("Toolbar presses");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND toolbar = aview_test::child_of_class(viewer, aview::button_bar_class_name);
  ASSERT_NE(toolbar, nullptr);
  const struct {
    const char* what;
    UINT pressed, released;
    int view_after;
  } presses[] = {
      {"released on another button", aview::cmd_view_vector, aview::cmd_view_graph,
       aview::view_table},
      {"a greyed button (Markers in the table)", aview::cmd_markers, aview::cmd_markers,
       aview::view_table},
      {"pressed and released on Graph", aview::cmd_view_graph, aview::cmd_view_graph,
       aview::view_graph},
  };
  for (const auto& press : presses) {
    PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON,
                 middle_of(button_rect(toolbar, press.pressed)));
    PostMessageW(toolbar, WM_LBUTTONUP, 0, middle_of(button_rect(toolbar, press.released)));
    test_support::pump_pending();  // both taken: the command, if any, ran inside the release
    EXPECT_EQ(aview_test::current_view(viewer), press.view_after) << press.what;
    // Whatever the outcome, the pressed button must not stay drawn down.
    EXPECT_EQ(SendMessageW(toolbar, TB_GETSTATE, press.pressed, 0) & TBSTATE_PRESSED, 0)
        << press.what << ": still drawn pressed";
  }
}

// The tooltips are the bar's own, made at the first hover; their text comes from the frame.
TEST(Toolbar, TooltipsTellTheCommandAndItsKey) {
  held_table table;
  table.watch_show_name("Toolbar tips");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND toolbar = aview_test::child_of_class(viewer, aview::button_bar_class_name);
  ASSERT_NE(toolbar, nullptr);
  // The first hover makes the bar create its tooltip window.
  SendMessageW(toolbar, WM_MOUSEMOVE, 0, middle_of(button_rect(toolbar, aview::cmd_markers)));
  HWND tips = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) CALLBACK -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // Found by class name, compared case-insensitively, among this thread's top-level windows.
        if (lstrcmpiW(name, TOOLTIPS_CLASSW) != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tips));
  ASSERT_NE(tips, nullptr) << "no tooltips after a hover";
  // The tool is named by the toolbar's window and the command id as uId. wParam gives the buffer
  // size in characters.
  const auto tip = [&](UINT command) {
    wchar_t text[512] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = toolbar;
    tool.uId = command;
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return std::wstring(text);
  };
  EXPECT_EQ(tip(aview::cmd_markers), L"Point markers on or off (M)");
  // Save's names what it writes: every format of the views, as the help does.
  const std::wstring save = tip(aview::cmd_save);
  // rfind from position 0 returning 0 means the tip begins with "Save as: ".
  EXPECT_EQ(save.rfind(L"Save as: ", 0), 0u) << save;
  for (const wchar_t* format : {L"CSV", L"PNG picture of the plot", L"2\u00d7 the pixels",
                                L"3\u00d7 the pixels", L"SVG drawing", L"(Ctrl+S)"})
    EXPECT_NE(save.find(format), std::wstring::npos) << format << " in " << save;
}

// The status line's grip sizes the viewer, except when it is maximized.
TEST(StatusBar, TheGripSizesTheViewerUnlessMaximized) {
  held_table table;
  table.watch_show_name("Grip");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND status = aview_test::child_of_class(viewer, aview::status_class_name);
  ASSERT_NE(status, nullptr);
  // WM_NCHITTEST takes screen coordinates, measured here in from the bar's bottom-right corner.
  const auto hit_at = [&](int from_right, int from_bottom) {
    RECT r{};
    GetWindowRect(status, &r);
    return SendMessageW(status, WM_NCHITTEST, 0,
                        MAKELPARAM(r.right - from_right, r.bottom - from_bottom));
  };
  // Three pixels in from the corner is the grip; 200 pixels in is the text part.
  EXPECT_EQ(hit_at(3, 3), HTBOTTOMRIGHT);
  EXPECT_EQ(hit_at(200, 3), HTCLIENT) << "the text part";
  ShowWindow(viewer, SW_MAXIMIZE);
  // Maximized, the grip no longer sizes the window.
  EXPECT_EQ(hit_at(3, 3), HTCLIENT) << "maximized";
  ShowWindow(viewer, SW_RESTORE);
  EXPECT_EQ(hit_at(3, 3), HTBOTTOMRIGHT) << "restored";
}

// A greyed toolbar button never shows checked: drawn pressed without its frame, its label
// sat lower than its neighbours'. The menu keeps the check mark.
TEST(Toolbar, GreyedButtonsShowNoCheck) {
  held_table table;
  table.watch_show_name("Greyed buttons");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  HWND toolbar = aview_test::child_of_class(viewer, aview::button_bar_class_name);
  ASSERT_NE(toolbar, nullptr);
  const struct {
    UINT command;
    bool enabled, checked;
  } in_table[] = {{aview::cmd_view_table, true, true},
                  {aview::cmd_y_linear, false, false},
                  {aview::cmd_markers, false, false}};
  for (const auto& button : in_table) {
    const LRESULT state = SendMessageW(toolbar, TB_GETSTATE, button.command, 0);
    EXPECT_EQ((state & TBSTATE_ENABLED) != 0, button.enabled) << button.command;
    EXPECT_EQ((state & TBSTATE_CHECKED) != 0, button.checked) << button.command;
  }
  EXPECT_TRUE(menu_checked(viewer, aview::cmd_y_linear)) << "the menu shows the plots' scale";
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  // In a plot view the linear-scale button is enabled, and now it shows checked.
  EXPECT_NE(SendMessageW(toolbar, TB_GETSTATE, aview::cmd_y_linear, 0) & TBSTATE_CHECKED, 0);
}

}  // namespace
