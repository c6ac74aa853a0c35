// A reference formula in the viewer, driven with window messages: the commands' states in
// each view; the box, with the focus, saying what is wrong with a text and keeping nothing
// on Enter until the text is a formula; Enter, Esc and an empty text; keys typed into it
// that are no shortcuts; the error view's status prefix and CSV column; both remembered for
// the name.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_view.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/reference_curve.h"
#include "aview/win32/dib_surface.h"
#include "tests/aview/held_table.h"
#include "tests/aview/plot_probe.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::command;
using aview_test::enter_formula;
using aview_test::formula_box;
using aview_test::held_table;
using aview_test::legend_of;
using aview_test::only_viewer;
using aview_test::pixels_of;
using aview_test::shown_plot;
using aview_test::status_text;
using test_support::pump_until;

struct menu_item {
  bool enabled, checked;
  bool operator==(const menu_item&) const = default;
};
menu_item item(HWND viewer, UINT id) {
  SendMessageW(viewer, WM_INITMENUPOPUP, 0, 0);
  const UINT state = GetMenuState(GetMenu(viewer), id, MF_BYCOMMAND);
  return {(state & MF_GRAYED) == 0, (state & MF_CHECKED) != 0};
}

// The status text with the cursor over the middle of the plot.
std::wstring hover_status(HWND viewer) {
  HWND plot = shown_plot(viewer);
  RECT area{};
  GetClientRect(plot, &area);
  SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
  return status_text(viewer);
}

std::wstring text_of(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The note under the formula box.
HWND note_of(HWND viewer) {
  return FindWindowExW(shown_plot(viewer), nullptr, L"Static", nullptr);
}

// The largest |0.5 j - 1/(1+j^2)| of the held table is at its last column.
constexpr wchar_t largest_of_table[] = L"max |error| 500 at x = 1000";

TEST(ReferenceFormula, CommandsOnlyWhereThereIsAnX) {
  held_table table;
  table.watch_show_name("Formula states");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  const struct {
    UINT view;
    menu_item formula, error;
  } cases[] = {
      {aview::cmd_view_table, {false, false}, {false, false}},
      {aview::cmd_view_graph, {false, false}, {false, false}},
      {aview::cmd_view_vector, {true, false}, {false, false}},  // no formula yet
  };
  for (const auto& c : cases) {
    command(viewer, c.view);
    EXPECT_EQ(item(viewer, aview::cmd_reference_formula), c.formula) << c.view;
    EXPECT_EQ(item(viewer, aview::cmd_error_view), c.error) << c.view;
  }
  // The Graph view opens no box.
  command(viewer, aview::cmd_view_graph);
  command(viewer, aview::cmd_reference_formula);
  EXPECT_EQ(formula_box(viewer), nullptr);
}

TEST(ReferenceFormula, TheBoxKeepsOnlyAFormula) {
  const std::string name = "Formula box";
  {
    held_table table;
    table.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    HWND plot = shown_plot(viewer);
    // F, as the user presses it over the plot.
    PostMessageW(plot, WM_KEYDOWN, 'F', 1);
    ASSERT_TRUE(pump_until([&] { return formula_box(viewer) != nullptr; })) << "F opens the box";
    HWND box = formula_box(viewer);
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(text_of(box), L"");
    RECT inside{}, client{};
    GetWindowRect(box, &inside);
    MapWindowPoints(nullptr, plot, reinterpret_cast<POINT*>(&inside), 2);
    GetClientRect(plot, &client);
    EXPECT_TRUE(inside.left >= 0 && inside.right <= client.right && inside.top >= 0 &&
                inside.bottom <= client.bottom);

    // While the text is no formula the box says why, and Enter keeps nothing.
    const struct {
      const wchar_t* text;
      const wchar_t* note;
    } wrong[] = {{L"1+x*y", L"unknown name 'y' at 5"},
                 {L"1/(1+x^2", L"missing ')' at 9"},
                 {L"2x", L"missing operator at 2"}};
    for (const auto& w : wrong) {
      SetWindowTextW(box, w.text);
      HWND note = note_of(viewer);
      ASSERT_NE(note, nullptr);
      EXPECT_TRUE(IsWindowVisible(note)) << w.text;
      EXPECT_EQ(text_of(note), w.note);
      SendMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
      test_support::pump_pending();
      EXPECT_TRUE(IsWindow(box)) << w.text << ": Enter on a wrong text ends nothing";
      EXPECT_EQ(item(viewer, aview::cmd_error_view).enabled, false) << w.text;
    }
    // Keys typed into the box are its own: E types an e there, it is no shortcut.
    SetWindowTextW(box, L"1/(1+x^2");
    SendMessageW(box, EM_SETSEL, 8, 8);
    PostMessageW(box, WM_KEYDOWN, 'E', 1);
    ASSERT_TRUE(pump_until([&] { return text_of(box) == L"1/(1+x^2e"; })) << text_of(box);
    EXPECT_EQ(item(viewer, aview::cmd_error_view), (menu_item{false, false}));
    SetWindowTextW(box, L"1/(1+x^2)");
    EXPECT_FALSE(IsWindowVisible(note_of(viewer))) << "a formula: no note";
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(pump_until([&] { return !IsWindow(box); })) << "Enter keeps a formula";
    EXPECT_EQ(item(viewer, aview::cmd_error_view), (menu_item{true, false}));

    // E shows the errors: the status line starts with the largest.
    PostMessageW(plot, WM_KEYDOWN, 'E', 1);
    ASSERT_TRUE(pump_until([&] { return item(viewer, aview::cmd_error_view).checked; }));
    std::wstring status = hover_status(viewer);
    EXPECT_EQ(status.rfind(largest_of_table, 0), 0u) << status;
    EXPECT_NE(status.find(L"nearest: column "), std::wstring::npos) << status;

    // The CSV of the error view has the error after the table's rows.
    const std::wstring path = test_support::temp_file(L"aview_reference_test.csv");
    aview::save_request request;
    request.path = path.c_str();
    request.format = L"CSV table with the error";
    ASSERT_TRUE(aview_probe()->save_as(viewer, &request))
        << testing::PrintToString(std::wstring(request.error));
    const std::string csv = test_support::file_text(path);
    EXPECT_EQ(
        csv.rfind("column,row 1,row 2,error\r\n1,1,0.5,0\r\n2,2,1,0.80000000000000004\r\n", 0), 0u)
        << csv.substr(0, 80);
    DeleteFileW(path.c_str());

    // Esc keeps the formula as it was, whatever was typed.
    command(viewer, aview::cmd_reference_formula);
    box = formula_box(viewer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text_of(box), L"1/(1+x^2)") << "the box starts with the formula";
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u) << "selected";
    SetWindowTextW(box, L"x");
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(pump_until([&] { return !IsWindow(box); }));
    // The frame's "Saved ..." comes after the values: the line still starts with the largest.
    status = hover_status(viewer);
    EXPECT_EQ(status.rfind(largest_of_table, 0), 0u) << status;
    EXPECT_NE(status.find(L"   Saved aview_reference_test.csv"), std::wstring::npos) << status;
  }
  // Kept for the name with the error view.
  {
    held_table table;
    table.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(aview_test::current_view(viewer), aview::view_vector);
    EXPECT_EQ(item(viewer, aview::cmd_error_view), (menu_item{true, true}));
    EXPECT_EQ(hover_status(viewer).rfind(largest_of_table, 0), 0u) << hover_status(viewer);

    // An empty text removes the formula, and the error view with it.
    ASSERT_TRUE(enter_formula(viewer, L""));
    EXPECT_EQ(item(viewer, aview::cmd_error_view), (menu_item{false, false}));
    EXPECT_EQ(hover_status(viewer).find(L"max |error|"), std::wstring::npos);
  }
}

bool ends_with(const std::wstring& s, const std::wstring& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ReferenceFormula, EveryRunHasItsLargestErrorAndItsErrorCurve) {
  const std::string name = "Formula runs";
  {
    held_table earlier;  // row 2 is a quarter of the column
    for (int32_t j = 1; j <= 1000; ++j) earlier.at(2, j) = 0.25 * j;
    earlier.watch_show_name(name);
  }
  held_table now;  // row 2 is half the column: f itself
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  command(viewer, aview::cmd_compare);
  ASSERT_TRUE(enter_formula(viewer, L"x/2"));

  // No error anywhere on the table on show: the first point of equal ones. The earlier run's
  // largest, a quarter of the last column, is at its end.
  // The formula's own line after the runs'.
  const aview::plot::plot_legend legend = legend_of(viewer);
  ASSERT_EQ(legend.lines, 3);
  EXPECT_EQ(std::wstring(legend.line[2].text), L"f(x) = x/2");
  EXPECT_EQ(legend.line[2].colour, aview::plot::reference_colour);
  // Dashed over the curves: about half of its length drawn.
  EXPECT_GT(pixels_of(viewer, aview::plot::reference_colour), 200);
  EXPECT_TRUE(ends_with(legend.line[0].text, L"   max 0 at x = 1")) << legend.line[0].text;
  EXPECT_TRUE(ends_with(legend.line[1].text, L"   max 250 at x = 1000")) << legend.line[1].text;

  // The error view draws the earlier run's errors too: the readout gives them at the column.
  // The formula itself is not drawn there.
  command(viewer, aview::cmd_error_view);
  EXPECT_EQ(legend_of(viewer).lines, 2);
  EXPECT_LT(pixels_of(viewer, aview::plot::reference_colour), 20) << "the legend's sample only";
  std::wstring status = hover_status(viewer);
  EXPECT_EQ(status.rfind(L"max |error| 0 at x = 1      ", 0), 0u) << status;
  const std::size_t at = status.find(L"nearest: column ");
  ASSERT_NE(at, std::wstring::npos) << status;
  const int column = _wtoi(status.c_str() + at + 16);
  wchar_t expected[64];
  std::swprintf(expected, 64, L"previous: %g", -0.25 * column);
  EXPECT_NE(status.find(expected), std::wstring::npos) << status << "\nwanted " << expected;

  // On the log axis the table on show's errors are all exact zeros: left out and counted,
  // after the readout.
  command(viewer, aview::cmd_y_log);
  EXPECT_TRUE(item(viewer, aview::cmd_y_log).checked);
  status = hover_status(viewer);
  EXPECT_EQ(status.rfind(L"max |error| 0 at x = 1      x = ", 0), 0u) << status;
  const std::size_t note = status.find(L"   Log axis: 1000 values \u2264 0 left out.");
  ASSERT_NE(note, std::wstring::npos) << status;
  EXPECT_GT(note, status.find(L"   y = ")) << status;
}

// A table of several curves on show alone: a legend line for each, in the curve's colour,
// ending with its own largest error as computed here from the table, then the formula's line.
// Past the legend's room for curves the formula's line still comes.
TEST(ReferenceFormula, EachCurveOfATableAloneHasItsLargestError) {
  struct table_case {
    int32_t rows;
    std::size_t curve_lines;
  };
  for (const table_case& t : {table_case{4, 3}, table_case{15, aview::plot::max_curve_lines}}) {
    SCOPED_TRACE(t.rows);
    held_table now(100, t.rows);
    now.at(4, 37) += 60.5;  // row 4's largest error, with a smaller one further on
    now.at(4, 80) -= 60.5;
    now.watch_show_name("Formula rows " + std::to_string(t.rows));
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    ASSERT_TRUE(enter_formula(viewer, L"x"));

    const aview::plot::plot_legend legend = legend_of(viewer);
    ASSERT_EQ(legend.lines, static_cast<int>(t.curve_lines) + 1);
    for (std::size_t k = 0; k < t.curve_lines; ++k) {
      const int32_t row = static_cast<int32_t>(k) + 2;
      double largest = -1, at_x = 0;
      for (int32_t j = 1; j <= 100; ++j) {
        const double e = std::abs(now.at(row, j) - now.at(1, j));
        if (e > largest) largest = e, at_x = now.at(1, j);
      }
      wchar_t expected[96];
      std::swprintf(expected, 96, L"row %d   max %g at x = %g", row, largest, at_x);
      EXPECT_EQ(std::wstring(legend.line[k].text), expected);
      EXPECT_EQ(legend.line[k].colour, aview::plot::curve_colour(k)) << row;
    }
    EXPECT_EQ(std::wstring(legend.line[t.curve_lines].text), L"f(x) = x");
  }
}

}  // namespace
