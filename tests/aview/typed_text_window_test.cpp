// Texts typed into the viewer's boxes, driven with window messages: the boxes stop at their
// limit, a paste is one line and a tab a blank, the Formula command goes back to an open
// box, the minus sign the legend prints reads, the status line carries every run's label
// whole, names of every script at their longest reach the settings file as typed, and a
// picture with such texts draws quickly.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aview/core/formula.h"
#include "aview/core/settings_text.h"
#include "aview/core/typed_text.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_render.h"
#include "bench/clock.h"
#include "tests/aview/held_table.h"
#include "tests/aview/plot_probe.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace {

using namespace aview_test;
using test_support::pump_until;

std::wstring text_of(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

bool put_on_clipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return set;
}

std::wstring longest(const std::wstring& pattern) {
  std::wstring text;
  while (text.size() < 2 * aview::typed_text_units) text += pattern;
  return aview::cut_typed_text(text);
}

// Right-to-left letters inside direction overrides, CJK, emoji beyond the BMP, Latin with
// '%' and blanks.
const std::wstring hebrew =
    longest(L"\u202E\u05E8\u05D5\u05E0\u05D2\u05D4 \u05DE\u05E2\u05DC\u05D4\u202C ");
const std::wstring cjk = longest(L"\u7BC0\u70B9\u306E\u6570\u5024");
const std::wstring emoji = longest(L"\U0001F4C8\U0001F9EE");
const std::wstring latin = longest(L"100% of x, ");

std::string utf8(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// The box over a name of the picture (0 x, 1 y, 2 the title) after a double-click on it.
HWND open_name_box(HWND viewer, int which) {
  HWND plot = shown_plot(viewer);
  legend_of(viewer);  // drawn: the names' places known
  click(plot, centre(aview::plot::get_plot_state(plot).names[which]), true);
  return FindWindowExW(plot, nullptr, L"Edit", nullptr);
}

bool enter(HWND box) {
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  return pump_until([&] { return !IsWindow(box); });
}

void show_and_close(const std::string& name, double slope) {
  held_table table;
  for (int32_t j = 1; j <= 1000; ++j) table.at(2, j) = slope * j;
  table.watch_show_name(name);
}

TEST(TypedTexts, TheBoxesStopAtTheirLimit) {
  held_table table;
  table.watch_show_name("Typed limits");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  HWND box = open_name_box(viewer, 2);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(SendMessageW(box, EM_GETLIMITTEXT, 0, 0), 256);
  // A paste over the whole text takes as much as fits, never half a character.
  const struct {
    const char* what;
    std::wstring pasted, kept;
  } pastes[] = {
      {"longer", std::wstring(300, L'a'), std::wstring(256, L'a')},
      {"a pair across the limit", std::wstring(255, L'b') + L"\U0001F4C8", std::wstring(255, L'b')},
  };
  for (const auto& p : pastes) {
    SCOPED_TRACE(p.what);
    ASSERT_TRUE(put_on_clipboard(box, p.pasted));
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(box), p.kept);
  }
  ASSERT_TRUE(put_on_clipboard(box, std::wstring(300, L'a')));
  SendMessageW(box, EM_SETSEL, 0, -1);
  SendMessageW(box, WM_PASTE, 0, 0);
  SendMessageW(box, EM_SETSEL, 256, 256);
  SendMessageW(box, WM_CHAR, L'z', 1);
  SendMessageW(box, WM_PASTE, 0, 0);
  EXPECT_EQ(text_of(box), std::wstring(256, L'a')) << "typing past the limit adds nothing";
  // Even a text set past the limit is kept as the box would have taken it.
  SetWindowTextW(box, std::wstring(400, L'c').c_str());
  ASSERT_TRUE(enter(box));
  const std::string svg = saved_svg(viewer);
  EXPECT_NE(svg.find(">" + std::string(256, 'c') + "</text>"), std::string::npos);
  EXPECT_EQ(svg.find(std::string(257, 'c')), std::string::npos);

  command(viewer, aview::cmd_reference_formula);
  HWND formula = formula_box(viewer);
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(SendMessageW(formula, EM_GETLIMITTEXT, 0, 0),
            static_cast<LRESULT>(aview::formula_max_bytes));
  PostMessageW(formula, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(pump_until([&] { return !IsWindow(formula); }));
}

// The box opens with the formula "x" selected; each paste replaces it.
TEST(TypedTexts, APasteIsOneLineAndATabABlank) {
  held_table table;
  table.watch_show_name("Typed pastes");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  ASSERT_TRUE(enter_formula(viewer, L"x"));
  const struct {
    const wchar_t* what;
    const wchar_t* pasted;
    const wchar_t* box;  // after the paste, and the formula Enter leaves
    const wchar_t* legend;
  } cases[] = {
      {L"lines joined", L"1/(1+\r\nx^2)", L"1/(1+ x^2)", L"f(x) = 1/(1+ x^2)"},
      {L"a line break first", L"\r\n1/(1+x^2)", L"1/(1+x^2)", L"f(x) = 1/(1+x^2)"},
      {L"line breaks alone: nothing pasted", L"\r\n\r\n", L"x", L"f(x) = x"},
      {L"a tab", L"x\t/2", L"x /2", L"f(x) = x /2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(enter_formula(viewer, L"x"));
    command(viewer, aview::cmd_reference_formula);
    HWND box = formula_box(viewer);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(put_on_clipboard(box, c.pasted));
    SendMessageW(box, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(box), c.box);
    ASSERT_TRUE(enter(box));
    const auto legend = legend_of(viewer);
    EXPECT_EQ(line_text(legend, legend.lines - 1), c.legend);
  }
  // A tab typed is a blank.
  HWND box = open_name_box(viewer, 0);
  ASSERT_NE(box, nullptr);
  SetWindowTextW(box, L"");
  for (const wchar_t c : std::wstring(L"a\tb")) SendMessageW(box, WM_CHAR, c, 1);
  EXPECT_EQ(text_of(box), L"a b");
  ASSERT_TRUE(enter(box));
  EXPECT_NE(saved_svg(viewer).find(">a b</text>"), std::string::npos);
}

// The command (menu, toolbar, F) while the box is open goes back to it with what was typed.
TEST(TypedTexts, TheFormulaCommandGoesBackToAnOpenBox) {
  held_table table;
  table.watch_show_name("Typed toggle");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  command(viewer, aview::cmd_reference_formula);
  HWND box = formula_box(viewer);
  ASSERT_NE(box, nullptr);
  SetWindowTextW(box, L"1/(1+x");
  SetFocus(shown_plot(viewer));  // as a click elsewhere: the box is left, and goes
  ASSERT_TRUE(pump_until([&] { return !IsWindow(box); }));
  command(viewer, aview::cmd_reference_formula);
  box = formula_box(viewer);
  ASSERT_NE(box, nullptr);
  SetWindowTextW(box, L"1/(1+x");
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    command(viewer, aview::cmd_reference_formula);
    test_support::pump_pending();
    EXPECT_TRUE(IsWindow(box)) << "the box stays open";
    EXPECT_EQ(formula_box(viewer), box);
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(text_of(box), L"1/(1+x");
  }
  SetWindowTextW(box, L"1/(1+x^2)");
  EXPECT_TRUE(enter(box));
}

TEST(TypedTexts, TheMinusSignTheLegendPrintsReads) {
  held_table table;
  table.watch_show_name("Typed minus");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  ASSERT_TRUE(enter_formula(viewer, L"1/(1+x^2)\u2212x/2")) << "the box stayed open";
  const auto legend = legend_of(viewer);
  EXPECT_EQ(line_text(legend, legend.lines - 1), L"f(x) = 1/(1+x^2)\u2212x/2");
}

// Eight earlier runs with labels of 50 characters: the status line has each with its value.
TEST(TypedTexts, TheStatusLineHasEveryRunsLabelWhole) {
  const std::string name = "Typed status";
  for (int k = 1; k <= 8; ++k) show_and_close(name, 0.125 * k);
  held_table now;
  now.watch_show_name(name);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  command(viewer, aview::cmd_view_vector);
  command(viewer, aview::cmd_compare);
  HWND plot = shown_plot(viewer);
  std::wstring labels[9];
  for (int line = 1; line <= 8; ++line) {
    SCOPED_TRACE(line);
    const auto legend = legend_of(viewer);
    ASSERT_EQ(legend.lines, 9);
    click(plot, centre(legend.line[line].place), true);
    HWND box = FindWindowExW(plot, nullptr, L"Edit", nullptr);
    ASSERT_NE(box, nullptr);
    labels[line] = L"Run " + std::to_wstring(line) + L" " + std::wstring(44, L'-') + L"|";
    SetWindowTextW(box, labels[line].c_str());
    ASSERT_TRUE(enter(box));
    if (legend_of(viewer).line[line].hidden) click(plot, centre(legend.line[line].place), false);
  }
  RECT area{};
  GetClientRect(plot, &area);
  SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
  const std::wstring status = status_text(viewer);
  const std::size_t at = status.find(L"nearest: column ");
  ASSERT_NE(at, std::wstring::npos) << status;
  const int column = _wtoi(status.c_str() + at + 16);
  for (int line = 1; line <= 8; ++line) {
    // Line k is the run k back: shown 9 - k, with that slope.
    wchar_t value[32];
    std::swprintf(value, 32, L"%g", 0.125 * (9 - line) * column);
    const std::wstring wanted = labels[line] + L": " + value;
    EXPECT_NE(status.find(wanted), std::wstring::npos) << wanted << "\nin " << status;
  }
}

// What the boxes take in every script reaches the settings file as typed, and reads back.
TEST(TypedTexts, NamesOfEveryScriptAtTheirLongestReachTheSettingsFile) {
  const std::wstring file = test_support::temp_file(L"aview_typed_texts.txt");
  DeleteFileW(file.c_str());
  wchar_t before[MAX_PATH] = {};
  GetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", before, MAX_PATH);
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", file.c_str());
  const std::string name = "Typed in every script";
  const struct {
    UINT view;
    int which;
    const std::wstring* text;
    const char* key;
  } names[] = {
      {aview::cmd_view_vector, 2, &hebrew, "vector.title"},
      {aview::cmd_view_vector, 0, &cjk, "vector.label.x"},
      {aview::cmd_view_vector, 1, &emoji, "vector.label.y"},
      {aview::cmd_view_graph, 2, &latin, "graph.title"},
      {aview::cmd_view_graph, 0, &hebrew, "graph.label.x"},
      {aview::cmd_view_graph, 1, &cjk, "graph.label.y"},
  };
  {
    held_table table;
    table.watch_show_name(name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    for (const auto& n : names) {
      SCOPED_TRACE(n.key);
      command(viewer, n.view);
      HWND box = open_name_box(viewer, n.which);
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(put_on_clipboard(box, *n.text));
      SendMessageW(box, EM_SETSEL, 0, -1);
      SendMessageW(box, WM_PASTE, 0, 0);
      EXPECT_EQ(text_of(box), *n.text);
      ASSERT_TRUE(enter(box));
    }
    command(viewer, aview::cmd_view_vector);
    ASSERT_TRUE(enter_formula(viewer, L"1/(1+x^2)\u2212x"));
  }
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", before[0] ? before : nullptr);
  const std::vector<aview::named_settings> kept =
      aview::parse_settings(test_support::file_text(file));
  DeleteFileW(file.c_str());
  const aview::named_settings* entry = nullptr;
  for (const auto& e : kept)
    if (e.name == name) entry = &e;
  ASSERT_NE(entry, nullptr);
  const auto& options = entry->settings.options;
  for (const auto& n : names) {
    const auto found = options.find(n.key);
    ASSERT_NE(found, options.end()) << n.key;
    EXPECT_TRUE(found->second == utf8(*n.text)) << n.key;
  }
  const auto formula = options.find("vector.formula");
  ASSERT_NE(formula, options.end());
  EXPECT_EQ(formula->second, "1/(1+x^2)\xe2\x88\x92x");
}

// The longest texts in the costliest script GDI draws, everywhere a picture has them: a
// frame stays far within what the viewer may take (aview_text_bench has the figures).
TEST(TypedTexts, APictureOfTheLongestRightToLeftTextsDrawsQuickly) {
  aview::array_snapshot data;
  data.name = "Typed drawing";
  data.rows = 2, data.columns = 1000;
  for (int j = 0; j < 1000; ++j) data.values.push_back(j), data.values.push_back(0.5 * j);
  using namespace aview::plot;
  const plot_series series = make_series(data, plot_mode::vector);
  aview::dib_surface target;
  ASSERT_TRUE(target.resize(1280, 800));
  render_input in;
  in.series = &series;
  in.view = fit_view(series, in.transform);
  in.compare = true;
  for (int i = 0; i < 9; ++i) in.legend.push_back({hebrew, run_colour(i), false, L"  (now)", {}});
  in.title = hebrew.c_str();
  in.x_name = hebrew, in.y_name = hebrew;
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    render_cache cache;  // every text measured and drawn anew
    const double t0 = now_ms();
    render_plot(target.dc(), RECT{0, 0, 1280, 800}, in, cache);
    best = std::min(best, now_ms() - t0);
  }
  EXPECT_LT(best, 50.0) << "ms a frame";
}

}  // namespace
