// The plot's legend and the rows of a table, driven through the library's interface and
// window messages: each row of the Graph view has its colour and a line in the legend, and
// while comparing, where colour tells the runs apart, its dashes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "aview/views/plot/plot_render.h"
#include "tests/aview/held_table.h"
#include "tests/aview/plot_probe.h"
#include "tests/support/gui_wait.h"

namespace {

using aview::plot::plot_legend;
using namespace aview_test;

void show_and_close(const std::string& name, double slope) {
  held_table table;
  for (int32_t j = 1; j <= 1000; ++j) table.at(2, j) = slope * j;
  table.watch_show_name(name);
}

bool dashed(const std::string& path) {
  return path.find("stroke-dasharray") != std::string::npos;
}

TEST(GraphRows, EachRowHasItsColourAndALegendLine) {
  held_table table;  // row 1 is the column, row 2 half of it: two lines apart
  table.watch_show_name("Graph rows");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_graph);
  const plot_legend legend = legend_of(viewer);
  ASSERT_EQ(legend.lines, 2);
  EXPECT_EQ(line_text(legend, 0), L"row 1");
  EXPECT_EQ(line_text(legend, 1), L"row 2");
  EXPECT_NE(legend.line[0].colour, legend.line[1].colour);
  for (int i = 0; i < 2; ++i)
    EXPECT_GT(pixels_of(viewer, legend.line[i].colour), 200) << "the curve of row " << i + 1;
  const std::vector<std::string> curves = group_paths(saved_svg(viewer), "curve");
  ASSERT_EQ(curves.size(), 2u);
  for (const std::string& c : curves) EXPECT_FALSE(dashed(c)) << c;
}

// Comparing, each run keeps its colour for all its rows, and the rows take the same dashes
// in every run: solid row 1, dashed row 2, named so after the runs' lines.
TEST(GraphRows, WhileComparingTheRowsAreToldApartByTheirDashes) {
  const std::string name = "Graph rows compared";
  show_and_close(name, 0.25);
  held_table now;
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_graph);
  command(viewer, aview::cmd_compare);
  const plot_legend legend = legend_of(viewer);
  ASSERT_EQ(legend.lines, 4);
  EXPECT_TRUE(starts_with(line_text(legend, 0), L"now, ")) << line_text(legend, 0);
  EXPECT_TRUE(starts_with(line_text(legend, 1), L"previous, ")) << line_text(legend, 1);
  EXPECT_EQ(line_text(legend, 2), L"row 1");
  EXPECT_EQ(line_text(legend, 3), L"row 2");
  EXPECT_EQ(legend.line[0].colour, aview::plot::compare_now_colour());
  EXPECT_EQ(legend.line[1].colour, aview::plot::run_colour(0));
  EXPECT_GT(pixels_of(viewer, aview::plot::run_colour(0)), 200) << "the earlier run's rows";

  const std::string svg = saved_svg(viewer);
  // Behind first: the earlier run's rows, then the rows on show.
  const std::vector<std::string> curves = group_paths(svg, "curve");
  ASSERT_EQ(curves.size(), 4u) << svg;
  const bool dashes[] = {false, true, false, true};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(dashed(curves[i]), dashes[i]) << curves[i];
  const std::vector<std::string> samples = group_paths(svg, "legend-sample");
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_FALSE(dashed(samples[2]));
  EXPECT_TRUE(dashed(samples[3]));
  // Row 2's dashes in the legend are those of its curves.
  const auto dasharray = [](const std::string& p) {
    const std::size_t at = p.find("stroke-dasharray");
    return at == std::string::npos ? std::string() : p.substr(at, p.find('"', at + 18) - at);
  };
  EXPECT_EQ(dasharray(samples[3]), dasharray(curves[3]));

  // A row's line is no run's: a click hides nothing, a double-click opens no label box.
  HWND plot = shown_plot(viewer);
  click(plot, centre(legend.line[3].place), true);
  EXPECT_EQ(FindWindowExW(plot, nullptr, L"Edit", nullptr), nullptr);
  const plot_legend after = legend_of(viewer);
  ASSERT_EQ(after.lines, 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(after.line[i].hidden) << i;
}

}  // namespace

// The legend at the bottom left while both runs are drawn (the earlier one falls from the top
// left to the bottom right, far below the one on show), at the top left when the earlier one
// is hidden and the view fits the rising one alone: the first click of a double-click hides
// the run and refits, and the legend must not move from under the pointer.
TEST(LegendClicks, ADoubleClickLabelsARunOnAFittedView) {
  const std::string name = "Labelled while fitted";
  show_and_close(name, -4);
  held_table now;  // rising, 0.5 times the column
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  command(viewer, aview::cmd_compare);
  ASSERT_TRUE(aview::plot::get_plot_state(shown_plot(viewer)).fitted);
  const plot_legend before = legend_of(viewer);
  ASSERT_EQ(before.lines, 2);
  HWND plot = shown_plot(viewer);
  const POINT at = centre(before.line[1].place);

  // The first click, and the picture it makes, as the user sees it before the second.
  const LPARAM where = MAKELPARAM(at.x, at.y);
  SendMessageW(plot, WM_MOUSEMOVE, 0, where);
  SendMessageW(plot, WM_LBUTTONDOWN, MK_LBUTTON, where);
  SendMessageW(plot, WM_LBUTTONUP, 0, where);
  const plot_legend hidden = legend_of(viewer);
  ASSERT_EQ(hidden.lines, 2);
  EXPECT_TRUE(hidden.line[1].hidden);
  EXPECT_TRUE(aview::plot::get_plot_state(plot).fitted) << "fitted to the run on show";
  EXPECT_TRUE(EqualRect(&hidden.line[1].place, &before.line[1].place))
      << "the line moved from under the pointer";

  SendMessageW(plot, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
  SendMessageW(plot, WM_LBUTTONUP, 0, where);
  HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  ASSERT_NE(edit, nullptr) << "no label box after the double-click";
  EXPECT_EQ(GetFocus(), edit) << "what is typed goes to the box";
  // Typed as keys: the box's, not the viewer's shortcuts (G is the Graph view, S symlog).
  SetWindowTextW(edit, L"");
  for (const wchar_t key : std::wstring(L"GS")) PostMessageW(edit, WM_KEYDOWN, key, 1);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(test_support::pump_until([&] { return !IsWindow(edit); })) << "Enter ends the box";
  const plot_legend after = legend_of(viewer);
  ASSERT_EQ(after.lines, 2);
  EXPECT_TRUE(starts_with(line_text(after, 1), L"gs  (previous, ")) << line_text(after, 1);
  EXPECT_FALSE(after.line[1].hidden) << "a double-click leaves the run as it was";
  EXPECT_EQ(current_view(viewer), aview::view_vector);
  EXPECT_EQ(aview::plot::get_plot_state(plot).scale, aview::plot::y_scale::linear);

  // Away from the legend, it goes where it covers the fewest points again.
  SendMessageW(plot, WM_LBUTTONDOWN, MK_LBUTTON, where);
  SendMessageW(plot, WM_LBUTTONUP, 0, where);
  ASSERT_TRUE(legend_of(viewer).line[1].hidden);
  RECT area{};
  GetClientRect(plot, &area);
  SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
  const plot_legend moved = legend_of(viewer);
  EXPECT_LT(moved.line[1].place.top, before.line[1].place.top) << "to the top, over no point";
}

// Falling runs leave the top right free: the legend is there, and in a narrow window, where
// its lines are cut, a box as wide as the usual label needs more room than the line has to
// the window's edge.
TEST(LegendClicks, TheLabelBoxStartsWithTheLineSelectedAndStaysInsideTheWindow) {
  const std::string name = "Label box place";
  show_and_close(name, -0.25);
  held_table now;
  for (int32_t j = 1; j <= 1000; ++j) now.at(2, j) = -0.5 * j;
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  command(viewer, aview::cmd_compare);
  SetWindowPos(viewer, nullptr, 0, 0, 300, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND plot = shown_plot(viewer);
  RECT client{};
  GetClientRect(plot, &client);
  ASSERT_LT(client.right, 300);
  const struct {
    int line;
    const wchar_t* label;  // the line's label before, or null
    const wchar_t* typed;  // what is typed over it, or null: Enter on the start text
  } cases[] = {{1, nullptr, L"Equidistant"}, {1, L"Equidistant", nullptr}, {0, nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const plot_legend legend = legend_of(viewer);
    ASSERT_EQ(legend.lines, 2);
    const RECT line = legend.line[c.line].place;
    ASSERT_GT(line.left + 220, client.right) << "a box of the usual width would run past";
    const std::wstring shown = line_text(legend, c.line);
    click(plot, centre(line), true);
    HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    wchar_t text[256] = {};
    GetWindowTextW(edit, text, 256);
    // The label when there is one, else the line as shown.
    const std::wstring start = c.label ? std::wstring(c.label) : shown;
    EXPECT_EQ(std::wstring(text), start);
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, start.size()) << "all of it selected";
    RECT box{};
    GetWindowRect(edit, &box);
    MapWindowPoints(nullptr, plot, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_GE(box.left, client.left);
    EXPECT_LE(box.right, client.right) << "past the window's right edge";
    EXPECT_LE(box.bottom, client.bottom);
    EXPECT_GT(box.right - box.left, line.right - line.left) << "room for a longer label";
    if (c.typed) SetWindowTextW(edit, c.typed);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(test_support::pump_until([&] { return !IsWindow(edit); }));
    const std::wstring after = line_text(legend_of(viewer), c.line);
    if (c.typed)
      EXPECT_TRUE(starts_with(after, std::wstring(c.typed) + L"  (previous, ")) << after;
    else
      EXPECT_EQ(after, shown) << "Enter on the start text changes nothing";
  }
}

// Every visible run's value at the nearest point's column: in the status line while it has
// room, else beside the cursor, one line a run.
TEST(Readout, EveryRunsValueInTheStatusLineOrBesideTheCursor) {
  const std::string name = "Many runs read";
  const double slopes[] = {0.125, -0.25, 0.75, -1.5};
  for (const double slope : slopes) show_and_close(name, slope);
  held_table now;
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  if (!(GetMenuState(GetMenu(viewer), aview::cmd_compare, MF_BYCOMMAND) & MF_CHECKED))
    command(viewer, aview::cmd_compare);
  HWND plot = shown_plot(viewer);
  const struct {
    int width;
    bool tip;
  } sizes[] = {{1500, false}, {520, true}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    SetWindowPos(viewer, nullptr, 0, 0, size.width, 500, SWP_NOMOVE | SWP_NOZORDER);
    RECT area{};
    GetClientRect(plot, &area);
    SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
    HWND tip = readout_tip(plot);
    const bool shown = tip != nullptr && IsWindowVisible(tip);
    EXPECT_EQ(shown, size.tip);
    if (!shown) continue;
    const std::wstring text = tip_text(tip, plot);
    const std::wstring roles[] = {L"previous: ", L"2 earlier: ", L"3 earlier: ", L"4 earlier: "};
    for (const std::wstring& role : roles)
      EXPECT_NE(text.find(role), std::wstring::npos) << role << " in " << text;
    EXPECT_EQ(text.find(L"\u2026"), std::wstring::npos) << "nothing cut: " << text;
    command(viewer, aview::cmd_view_table);
    EXPECT_FALSE(IsWindowVisible(tip)) << "gone with the view";
    command(viewer, aview::cmd_view_vector);
    SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
    EXPECT_TRUE(IsWindowVisible(tip));
    SendMessageW(plot, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip)) << "gone with the cursor";
  }
}

// The axes' names and the title are typed in the label box after a double-click on them,
// drawn by the one drawing routine (so the SVG has them) and kept per name across starts;
// an empty text returns to the data's name.
TEST(AxisNames, TypedNamesAreDrawnAndKeptAcrossStarts) {
  const std::wstring file = test_support::temp_file(L"aview_axis_names.txt");
  DeleteFileW(file.c_str());
  wchar_t before[MAX_PATH] = {};
  GetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", before, MAX_PATH);
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", file.c_str());
  const std::string name = "Named axes";
  const struct {
    int which;  // x, y, title
    const char* group;
    const wchar_t* typed;
    const char* drawn;
  } names[] = {{0, "x-title", L"x", ">x</text>"},
               {1, "y-title", L"p(x)", ">p(x)</text>"},
               {2, "title", L"Runge \u2014 degree 10", ">Runge \xe2\x80\x94 degree 10</text>"}};
  const auto group_of = [](const std::string& svg, const char* group) {
    const std::string open = std::string("<g class=\"") + group + "\">";
    const std::size_t at = svg.find(open);
    return at == std::string::npos ? std::string() : svg.substr(at, svg.find("</g>", at) - at);
  };
  {
    held_table table;
    table.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    HWND plot = shown_plot(viewer);
    for (const auto& n : names) {
      SCOPED_TRACE(n.group);
      legend_of(viewer);  // drawn: the names' places known
      const RECT place = aview::plot::get_plot_state(plot).names[n.which];
      ASSERT_GT(place.right, place.left);
      const std::string svg = saved_svg(viewer);
      const std::string old_text = group_of(svg, n.group);
      click(plot, centre(place), true);
      HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
      ASSERT_NE(edit, nullptr) << "no box after a double-click on the name";
      wchar_t text[256] = {};
      GetWindowTextW(edit, text, 256);
      EXPECT_NE(old_text.find(">"), std::string::npos);
      EXPECT_GT(wcslen(text), 0u) << "the name as drawn to start with";
      SetWindowTextW(edit, n.typed);
      PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
      ASSERT_TRUE(test_support::pump_until([&] { return !IsWindow(edit); }));
      EXPECT_NE(group_of(saved_svg(viewer), n.group).find(n.drawn), std::string::npos)
          << group_of(saved_svg(viewer), n.group);
    }
  }
  {
    held_table again;
    again.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    const std::string svg = saved_svg(viewer);
    for (const auto& n : names)
      EXPECT_NE(group_of(svg, n.group).find(n.drawn), std::string::npos)
          << n.group << " kept across starts";
    // Empty: the data's name again.
    HWND plot = shown_plot(viewer);
    legend_of(viewer);
    click(plot, centre(aview::plot::get_plot_state(plot).names[0]), true);
    HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"");
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(test_support::pump_until([&] { return !IsWindow(edit); }));
    EXPECT_NE(group_of(saved_svg(viewer), "x-title").find(">row 1</text>"), std::string::npos)
        << group_of(saved_svg(viewer), "x-title");
  }
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", before[0] ? before : nullptr);
  DeleteFileW(file.c_str());
}
