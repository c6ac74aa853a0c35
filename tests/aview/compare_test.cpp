// Earlier runs in the viewer, driven through the library's interface and window messages:
// tables shown under one name and closed come back behind the next one while comparing,
// in their colours, which stay with them, and listed in the legend; a click hides one, a
// double-click labels it; comparing is remembered per name; the plot's SVG is a well-formed
// document with one path per curve drawn, and its PNG comes at 2x and 3x, all through Save's
// formats. A plot that followed a write draws what a fresh viewer draws.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <psapi.h>
#include <xmllite.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/settings_text.h"
#include "aview/views/plot/plot_render.h"
#include "aview/views/plot/plot_view.h"
#include "aview/views/plot/plot_window.h"
#include "aview/win32/dib_surface.h"
#include "tests/aview/held_table.h"
#include "tests/aview/plot_probe.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

using aview::plot::plot_legend;
using aview_test::command;
using aview_test::held_table;
using aview_test::legend_of;
using aview_test::line_text;
using aview_test::only_viewer;
using aview_test::pixels_of;
using aview_test::shown_plot;
using aview_test::starts_with;
using aview_test::status_text;
using test_support::pump_until;

void click(HWND window, POINT p, bool twice) {
  const LPARAM at = MAKELPARAM(p.x, p.y);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  if (!twice) return;
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

bool menu_checked(HWND viewer, UINT id) {
  return (GetMenuState(GetMenu(viewer), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

POINT centre(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A closed table under the name whose row 2 is `slope` times the column.
void show_and_close(const std::string& name, double slope) {
  held_table table;
  for (int32_t j = 1; j <= 1000; ++j) table.at(2, j) = slope * j;
  table.watch_show_name(name);
}

TEST(Compare, EarlierTablesOfTheNameAreDrawnBehindTheCurrentOne) {
  const std::string name = "Compared runs";
  show_and_close(name, 0.25);
  show_and_close(name, -0.25);
  held_table now;  // row 2 is 0.5 times the column
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  EXPECT_EQ(legend_of(viewer).lines, 0) << "no legend for one curve before comparing";
  // Each run in the colour it was given when kept: the first kept, the second kept.
  const uint32_t previous = aview::plot::run_colour(1);
  const uint32_t before_that = aview::plot::run_colour(0);
  EXPECT_EQ(pixels_of(viewer, previous), 0);

  command(viewer, aview::cmd_compare);
  const plot_legend legend = legend_of(viewer);
  ASSERT_EQ(legend.lines, 3);
  EXPECT_TRUE(starts_with(line_text(legend, 0), L"now, ")) << line_text(legend, 0);
  EXPECT_TRUE(starts_with(line_text(legend, 1), L"previous, ")) << line_text(legend, 1);
  EXPECT_TRUE(starts_with(line_text(legend, 2), L"2 earlier, ")) << line_text(legend, 2);
  // The time each was shown: hh:mm:ss.
  EXPECT_EQ(line_text(legend, 1).size(), std::wstring(L"previous, 12:34:56").size());
  const uint32_t colours[] = {aview::plot::compare_now_colour(), previous, before_that};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(legend.line[i].colour, colours[i]) << "line " << i;
    EXPECT_FALSE(legend.line[i].hidden) << "line " << i;
    EXPECT_GT(pixels_of(viewer, colours[i]), 200) << "curve of line " << i;
  }
  EXPECT_NE(previous, before_that);

  // The readout gives the current curve's nearest point and the runs' values at its column.
  HWND plot = shown_plot(viewer);
  RECT area{};
  GetClientRect(plot, &area);
  SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
  const std::wstring readout = status_text(viewer);
  const std::size_t at = readout.find(L"nearest: column ");
  ASSERT_NE(at, std::wstring::npos) << readout;
  const int column = _wtoi(readout.c_str() + at + 16);
  ASSERT_GT(column, 0) << readout;
  wchar_t expected[128];
  std::swprintf(expected, 128, L"previous: %g   2 earlier: %g", -0.25 * column, 0.25 * column);
  EXPECT_NE(readout.find(expected), std::wstring::npos) << readout << "\nwanted " << expected;

  // A click on a line hides that run, another shows it again.
  click(plot, centre(legend.line[1].place), false);
  plot_legend hidden = legend_of(viewer);
  ASSERT_EQ(hidden.lines, 3);
  EXPECT_TRUE(hidden.line[1].hidden);
  EXPECT_FALSE(hidden.line[2].hidden);
  EXPECT_EQ(pixels_of(viewer, previous), 0) << "a hidden run is not drawn";
  EXPECT_GT(pixels_of(viewer, before_that), 200);
  SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
  EXPECT_EQ(status_text(viewer).find(L"previous:"), std::wstring::npos) << status_text(viewer);
  click(plot, centre(hidden.line[1].place), false);
  EXPECT_FALSE(legend_of(viewer).line[1].hidden);
  EXPECT_GT(pixels_of(viewer, previous), 200);

  // Compare off: only the table on show.
  command(viewer, aview::cmd_compare);
  EXPECT_EQ(legend_of(viewer).lines, 0);
  EXPECT_EQ(pixels_of(viewer, previous), 0);
}

TEST(Compare, LabelsTypedInTheLegendStayWithTheirRun) {
  const std::string name = "Labelled runs";
  show_and_close(name, 0.25);
  {
    held_table now;
    now.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    command(viewer, aview::cmd_compare);
    const struct {
      int line;
      const wchar_t* label;
    } labels[] = {{1, L"Equidistant nodes"}, {0, L"Chebyshev nodes"}};
    for (const auto& l : labels) {
      const plot_legend legend = legend_of(viewer);
      ASSERT_EQ(legend.lines, 2);
      HWND plot = shown_plot(viewer);
      click(plot, centre(legend.line[l.line].place), true);
      HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
      ASSERT_NE(edit, nullptr) << "no edit box after a double-click on line " << l.line;
      // The last letter typed: keys are the box's, not the viewer's shortcuts (S is the
      // symlog axis).
      const std::wstring label = l.label;
      SetWindowTextW(edit, label.substr(0, label.size() - 1).c_str());
      SendMessageW(edit, EM_SETSEL, label.size(), label.size());
      PostMessageW(edit, WM_KEYDOWN, 'S', 1);
      PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
      ASSERT_TRUE(pump_until([&] { return !IsWindow(edit); })) << "Enter ends the box";
      const plot_legend after = legend_of(viewer);
      ASSERT_EQ(after.lines, 2) << "still comparing";
      EXPECT_TRUE(starts_with(line_text(after, l.line), std::wstring(l.label) + L"  ("))
          << line_text(after, l.line);
      EXPECT_FALSE(after.line[l.line].hidden) << "a double-click does not hide";
      EXPECT_FALSE(menu_checked(viewer, aview::cmd_y_symlog));
    }
    const plot_legend legend = legend_of(viewer);
    EXPECT_NE(line_text(legend, 0).find(L"(now, "), std::wstring::npos) << line_text(legend, 0);
    EXPECT_NE(line_text(legend, 1).find(L"(previous, "), std::wstring::npos);
  }
  held_table next;
  next.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::current_view(viewer), aview::view_vector);
  const plot_legend legend = legend_of(viewer);
  ASSERT_EQ(legend.lines, 3) << "comparing is remembered for the name";
  EXPECT_TRUE(starts_with(line_text(legend, 0), L"now, ")) << line_text(legend, 0);
  EXPECT_TRUE(starts_with(line_text(legend, 1), L"Chebyshev nodes  (previous, "))
      << line_text(legend, 1);
  EXPECT_TRUE(starts_with(line_text(legend, 2), L"Equidistant nodes  (2 earlier, "))
      << line_text(legend, 2);

  // Escape leaves the label as it was.
  HWND plot = shown_plot(viewer);
  click(plot, centre(legend.line[1].place), true);
  HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"not kept");
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_TRUE(pump_until([&] { return !IsWindow(edit); }));
  EXPECT_TRUE(starts_with(line_text(legend_of(viewer), 1), L"Chebyshev nodes  ("));

  // Clear forgets the runs; the table on show stays.
  command(viewer, aview::cmd_clear_runs);
  const plot_legend cleared = legend_of(viewer);
  ASSERT_EQ(cleared.lines, 1);
  EXPECT_TRUE(starts_with(line_text(cleared, 0), L"now, "));
}

TEST(Compare, GraphFollowsTheSwitchAndAnotherNameHasItsOwnRuns) {
  show_and_close("Graph runs", 0.25);
  show_and_close("Not these", 2);
  held_table now;
  now.watch_show_name("Graph runs");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  command(viewer, aview::cmd_compare);
  command(viewer, aview::cmd_view_graph);
  const plot_legend legend = legend_of(viewer);
  // The runs' lines, then one a row: "row 1", "row 2".
  ASSERT_EQ(legend.lines, 4) << "Graph compares too, with the runs of this name only";
  EXPECT_TRUE(starts_with(line_text(legend, 1), L"previous, "));
  EXPECT_GT(pixels_of(viewer, aview::plot::run_colour(0)), 200);
}

TEST(Compare, ARunKeepsItsColourOverThreeNewRuns) {
  const std::string name = "Colours stay";
  show_and_close(name, 0.1);
  std::vector<uint32_t> colours;  // of the kept runs, the oldest first, as first drawn
  for (int round = 0; round <= 3; ++round) {
    SCOPED_TRACE(round);
    held_table now;
    for (int32_t j = 1; j <= 1000; ++j) now.at(2, j) = (0.2 + 0.1 * round) * j;
    now.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    if (!menu_checked(viewer, aview::cmd_compare)) command(viewer, aview::cmd_compare);
    const plot_legend legend = legend_of(viewer);
    ASSERT_EQ(legend.lines, round + 2);
    // Line k is the run k back, so the oldest is the last line.
    for (int k = 1; k < legend.lines; ++k) {
      const auto run = static_cast<std::size_t>(legend.lines - 1 - k);
      if (run == colours.size()) colours.push_back(legend.line[k].colour);
      EXPECT_EQ(legend.line[k].colour, colours[run]) << "line " << k;
      EXPECT_GT(pixels_of(viewer, colours[run]), 200) << "curve of line " << k;
    }
  }
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(colours[i], colours[j]) << i << ", " << j;
}

// Comparing is one of the per-name settings written to the user's profile (here a file of
// the test's own), for each plot view.
TEST(Compare, KeptInTheSettingsAcrossStarts) {
  const std::wstring file = test_support::temp_file(L"aview_compare_settings.txt");
  DeleteFileW(file.c_str());
  wchar_t before[MAX_PATH] = {};
  GetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", before, MAX_PATH);
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", file.c_str());
  {
    held_table table;
    table.watch_show_name("Compare kept");
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_graph);
    command(viewer, aview::cmd_compare);
    ASSERT_TRUE(menu_checked(viewer, aview::cmd_compare));
  }
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", before[0] ? before : nullptr);
  const std::vector<aview::named_settings> kept =
      aview::parse_settings(test_support::file_text(file));
  DeleteFileW(file.c_str());
  const aview::named_settings* entry = nullptr;
  for (const auto& e : kept)
    if (e.name == "Compare kept") entry = &e;
  ASSERT_NE(entry, nullptr);
  const auto& options = entry->settings.options;
  for (const char* key : {"graph.compare", "vector.compare"}) {
    const auto found = options.find(key);
    ASSERT_NE(found, options.end()) << key;
    EXPECT_EQ(found->second, "1") << key;
  }
}

// A well-formed document, read by the system's XML reader: its elements by name, groups by
// their class.
std::vector<std::wstring> xml_elements(const std::string& document, std::wstring& error) {
  std::vector<std::wstring> names;
  using create_reader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  HMODULE library = LoadLibraryW(L"xmllite.dll");
  const auto create = library ? reinterpret_cast<create_reader>(reinterpret_cast<void*>(
                                    GetProcAddress(library, "CreateXmlReader")))
                              : nullptr;
  if (create == nullptr) {
    error = L"no XML reader";
    return names;
  }
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, document.size());
  std::memcpy(GlobalLock(memory), document.data(), document.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  IXmlReader* reader = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream)) ||
      FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)) ||
      FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader->SetInput(stream))) {
    error = L"reader not set up";
  } else {
    XmlNodeType type{};
    HRESULT result = S_OK;
    while ((result = reader->Read(&type)) == S_OK)
      if (type == XmlNodeType_Element) {
        const wchar_t* name = nullptr;
        reader->GetLocalName(&name, nullptr);
        std::wstring named = name;
        // A group by its class: "g.curve" holds what one curve draws.
        if (named == L"g" && reader->MoveToAttributeByName(L"class", nullptr) == S_OK) {
          const wchar_t* value = nullptr;
          reader->GetValue(&value, nullptr);
          named += L"." + std::wstring(value);
          reader->MoveToElement();
        }
        names.push_back(named);
      }
    if (FAILED(result)) {
      wchar_t text[64];
      std::swprintf(text, 64, L"not well-formed (0x%08lx)", static_cast<unsigned long>(result));
      error = text;
    }
  }
  if (reader) reader->Release();
  if (stream) stream->Release();
  return names;
}

std::size_t count_of(const std::vector<std::wstring>& names, const wchar_t* name) {
  std::size_t n = 0;
  for (const auto& e : names) n += e == name;
  return n;
}

// The plot's pixels as the window draws them now, with its size.
std::vector<uint32_t> plot_pixels(HWND viewer, RECT& r) {
  HWND plot = shown_plot(viewer);
  GetClientRect(plot, &r);
  aview::dib_surface image;
  if (plot == nullptr || !image.resize(r.right, r.bottom)) return {};
  SendMessageW(plot, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image.dc()), PRF_CLIENT);
  GdiFlush();
  std::vector<uint32_t> p(image.bits(), image.bits() + r.right * r.bottom);
  for (uint32_t& v : p) v &= 0xFFFFFF;
  return p;
}

// Elements written while Vector is on show, seen by the watch's tick: the view follows the
// elements written, and draws exactly what a viewer opened on the new values draws.
// The memory the process has committed (Wine reports no private bytes apart).
std::size_t committed_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// The runs kept under a name are one copy for the process, whatever number of viewers of the
// name compare them: each viewer once took its own copy for each plot view, 16 viewers twelve
// times the cap.
TEST(Compare, SixteenViewersOfOneNameShareItsRunsUnderTheCap) {
  const std::string name = "Shared runs";
  std::vector<std::unique_ptr<held_table>> viewers;
  for (int i = 0; i < 16; ++i) {
    viewers.push_back(std::make_unique<held_table>(100));
    viewers.back()->watch_show_name(name);
  }
  ASSERT_EQ(aview_test::viewer_windows().size(), viewers.size());
  for (HWND viewer : aview_test::viewer_windows()) {
    command(viewer, aview::cmd_view_vector);
    if (!menu_checked(viewer, aview::cmd_compare)) command(viewer, aview::cmd_compare);
  }
  // Each viewer draws a run already: what a viewer holds to draw is not counted below.
  show_and_close(name, 2);
  for (HWND viewer : aview_test::viewer_windows())
    RedrawWindow(viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Three runs of 2 x 1,000,000 values: three quarters of the cap.
  constexpr int32_t columns = 1000000;
  const std::size_t run_bytes = std::size_t{2} * columns * sizeof(double);
  const std::size_t before = committed_bytes();
  for (double slope : {0.25, -0.25, 0.125}) {
    held_table big(columns);
    for (int32_t j = 1; j <= columns; ++j) big.at(2, j) = slope * j;
    big.watch_show_name(name);
  }
  for (HWND viewer : aview_test::viewer_windows())
    RedrawWindow(viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const std::size_t held = committed_bytes() - std::min(before, committed_bytes());
  for (HWND viewer : aview_test::viewer_windows()) {
    const plot_legend legend = legend_of(viewer);
    EXPECT_GE(legend.lines, 4) << "each viewer compares the three runs";
  }
  // The runs once, their index and a spare of one table's size; not 16 copies.
  ASSERT_GT(before, 0u) << "no figure of the process's memory";
  EXPECT_LT(held, 2 * aview::run_history::max_values * sizeof(double))
      << held / (1 << 20) << " MB for " << 3 * run_bytes / (1 << 20) << " MB of runs";
}

TEST(WrittenInVector, APlotThatFollowedAWriteIsThatOfAFreshViewer) {
  const std::string name = "Written while shown";
  std::vector<uint32_t> followed;
  RECT followed_size{};
  std::vector<double> values;
  const int32_t columns = 20000;
  {
    held_table table(columns);
    table.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    RECT r{};
    const std::vector<uint32_t> before = plot_pixels(viewer, r);
    ASSERT_FALSE(before.empty());
    table.at(2, 777) = 3 * columns;  // a new maximum: the y range moves
    table.at(2, columns) = -1;       // the last, a new minimum
    ASSERT_TRUE(pump_until([&] { return plot_pixels(viewer, r) != before; }))
        << "the write is drawn within a tick";
    followed = plot_pixels(viewer, followed_size);
    for (int32_t j = 1; j <= columns; ++j) values.push_back(table.at(2, j));
  }
  held_table fresh(columns);
  for (int32_t j = 1; j <= columns; ++j) fresh.at(2, j) = values[static_cast<std::size_t>(j - 1)];
  fresh.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  RECT r{};
  const std::vector<uint32_t> anew = plot_pixels(viewer, r);
  ASSERT_EQ(r.right, followed_size.right);
  ASSERT_EQ(r.bottom, followed_size.bottom);
  ASSERT_EQ(anew.size(), followed.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < anew.size(); ++i) differ += anew[i] != followed[i];
  EXPECT_EQ(differ, 0u) << "pixels that differ from a fresh viewer's";
}

TEST(Svg, AWellFormedDocumentWithOnePathPerCurveDrawn) {
  const std::string name = "SVG <runs> & \"quotes\"";
  show_and_close(name, 0.25);
  show_and_close(name, -0.25);
  held_table now;
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  const std::wstring path = test_support::temp_file(L"aview_compare_test.svg");
  const struct {
    const char* what;
    UINT command;   // 0: none
    int hide_line;  // -1: none
    std::size_t paths;
  } cases[] = {
      {"one curve", 0, -1, 1},
      {"comparing with two runs", aview::cmd_compare, -1, 3},
      {"one of them hidden", 0, 1, 2},
  };
  for (const auto& c : cases) {
    if (c.command) command(viewer, c.command);
    if (c.hide_line >= 0)
      click(shown_plot(viewer), centre(legend_of(viewer).line[c.hide_line].place), false);
    aview::save_request request;
    request.path = path.c_str();
    request.format = L"svg";
    ASSERT_TRUE(aview_probe()->save_as(viewer, &request))
        << c.what << ": " << testing::PrintToString(std::wstring(request.error));
    const std::string svg = test_support::file_text(path);
    std::wstring error;
    const std::vector<std::wstring> elements = xml_elements(svg, error);
    EXPECT_EQ(error, L"") << c.what;
    ASSERT_FALSE(elements.empty()) << c.what;
    EXPECT_EQ(elements.front(), L"svg") << c.what;
    EXPECT_EQ(count_of(elements, L"g.curve"), c.paths) << c.what;
    EXPECT_GT(count_of(elements, L"text"), 5u) << c.what << ": tick labels, titles";
    // The title is the array's name, escaped.
    EXPECT_NE(svg.find("SVG &lt;runs&gt; &amp; &quot;quotes&quot;"), std::string::npos) << c.what;
    if (c.command == aview::cmd_compare) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "#%06x",
                    static_cast<unsigned>(aview::plot::run_colour(1)));
      EXPECT_NE(svg.find(colour), std::string::npos) << "the previous run's colour";
      EXPECT_NE(svg.find(">previous, "), std::string::npos) << "the legend's text";
    }
  }
  DeleteFileW(path.c_str());
}

TEST(ScaledPng, TwoAndThreeTimesThePixelsOfTheWindow) {
  held_table table;
  table.watch_show_name("Scaled PNG");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  RECT area{};
  GetClientRect(shown_plot(viewer), &area);
  const std::wstring path = test_support::temp_file(L"aview_compare_test.png");
  const struct {
    const wchar_t* format;  // as the save dialog lists it
    int scale;
  } formats[] = {{L"png", 1},
                 {L"PNG picture, 2\u00d7 the pixels (slides)", 2},
                 {L"PNG picture, 3\u00d7 the pixels (print)", 3}};
  for (const auto& [format, scale] : formats) {
    aview::save_request request;
    request.path = path.c_str();
    request.format = format;
    ASSERT_TRUE(aview_probe()->save_as(viewer, &request)) << scale;
    const std::string png = test_support::file_text(path);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
    const auto byte = [&](std::size_t i) {
      return static_cast<uint32_t>(static_cast<uint8_t>(png[i]));
    };
    const uint32_t width = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
    const uint32_t height = byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23);
    EXPECT_EQ(width, static_cast<uint32_t>(area.right * scale)) << scale;
    EXPECT_EQ(height, static_cast<uint32_t>(area.bottom * scale)) << scale;
  }
  DeleteFileW(path.c_str());
}

}  // namespace
