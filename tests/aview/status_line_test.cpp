// The plot's status line from narrow to wide windows, as drawn: the values first and whole,
// then as many whole notes and hints as fit, the values cut short only with every note
// dropped; the compared runs' values beside the cursor exactly when the line cuts them.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "aview/frame/messages.h"
#include "aview/probe.h"
#include "tests/aview/held_table.h"
#include "tests/aview/plot_probe.h"

namespace {

using namespace aview_test;

// How each note and hint the plot may add starts, in the order it adds them.
constexpr const wchar_t* droppable_starts[] = {L"Log axis: ",      L"The values span ",
                                               L"Wheel: zoom",     L"Drag: zoom ",
                                               L"Right drag: pan", L"Double-click: fit"};
constexpr wchar_t gap[] = L"   ";

struct status_line {
  std::wstring words;   // SB_GETTEXTW
  std::wstring shown;   // kept at the line's width
  bool cut = false;     // drawn cut short
  std::wstring values;  // the words before the first note or hint
  int room = 0;         // the part's width, with its pad and the grip
  int pad = 0;          // the most the pad and the grip take of it
  HFONT font = nullptr;
  HWND strip = nullptr;
};

// Where the first note or hint starts in the words, or their end.
std::size_t first_droppable(const std::wstring& words) {
  std::size_t first = words.size();
  for (const wchar_t* start : droppable_starts) {
    const std::wstring piece = start;
    if (words.compare(0, piece.size(), piece) == 0) return 0;
    const std::size_t at = words.find(gap + piece);
    if (at != std::wstring::npos && at < first) first = at;
  }
  return first;
}

status_line read_status(HWND viewer) {
  status_line line;
  line.strip = child_of_class(viewer, aview::status_class_name);
  wchar_t words[1024] = {};
  if (LOWORD(SendMessageW(line.strip, SB_GETTEXTLENGTHW, 1, 0)) < 1024)
    SendMessageW(line.strip, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(words));
  line.words = words;
  aview::status_request request;
  request.part = 1;
  EXPECT_TRUE(aview_probe()->shown_status(viewer, &request));
  line.shown = request.text;
  line.cut = request.cut;
  line.values = line.words.substr(0, first_droppable(line.words));
  int edges[2] = {};
  SendMessageW(line.strip, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  RECT client{};
  GetClientRect(line.strip, &client);
  line.room = client.right - edges[0];
  line.pad = client.bottom + 8;  // the grip is as wide as the line is high
  line.font = reinterpret_cast<HFONT>(SendMessageW(line.strip, WM_GETFONT, 0, 0));
  return line;
}

int width_of(const status_line& line, const std::wstring& text) {
  HDC dc = GetDC(line.strip);
  HGDIOBJ before = SelectObject(dc, line.font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, before);
  ReleaseDC(line.strip, dc);
  return size.cx;
}

bool has_droppable(const std::wstring& text) {
  for (const wchar_t* start : droppable_starts)
    if (text.find(start) != std::wstring::npos) return true;
  return false;
}

enum class set_up { log_axis, error_view, compared };

TEST(StatusLine, ValuesFirstThenWholeNotesAndHintsAtEveryWidth) {
  const struct {
    set_up how;
    const char* name;
    const wchar_t* starts;  // the words' start, wherever the cursor is
    bool log_note;
  } cases[] = {
      {set_up::log_axis, "Status on a log axis", L"", true},
      {set_up::error_view, "Status of errors", L"max |error| 250 at x = 1000", true},
      {set_up::compared, "Status of runs", L"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.how == set_up::compared)
      for (const double slope : {0.125, -0.25, 0.75}) {
        held_table earlier;
        for (int32_t j = 1; j <= 1000; ++j) earlier.at(2, j) = slope * j;
        earlier.watch_show_name(c.name);
      }
    held_table table;
    for (int32_t j = 1; j <= 1000; ++j)
      table.at(2, j) = c.how == set_up::log_axis ? 0.5 * j - 250.0 : (j <= 500 ? 0.5 : 0.75) * j;
    table.watch_show_name(c.name);
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    command(viewer, aview::cmd_view_vector);
    if (c.how == set_up::error_view) {
      // Exact at the first 500 columns: left out of the log axis.
      ASSERT_TRUE(enter_formula(viewer, L"x/2"));
      command(viewer, aview::cmd_error_view);
    }
    if (c.how == set_up::compared) command(viewer, aview::cmd_compare);
    if (c.log_note) command(viewer, aview::cmd_y_log);
    HWND plot = shown_plot(viewer);
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(inside ? "cursor inside" : "cursor outside");
      bool all = false, some = false, values_only = false, cut = false;
      for (int width = 300; width <= 1500; width += 30) {
        SCOPED_TRACE(width);
        SetWindowPos(viewer, nullptr, 0, 0, width, 480, SWP_NOMOVE | SWP_NOZORDER);
        RECT area{};
        GetClientRect(plot, &area);
        if (inside)
          SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
        else
          SendMessageW(plot, WM_MOUSELEAVE, 0, 0);
        const status_line line = read_status(viewer);
        const std::wstring& words = line.words;
        ASSERT_EQ(words.compare(0, std::wcslen(c.starts), c.starts), 0) << words;
        EXPECT_EQ(words.find(L'\x1f'), std::wstring::npos) << "no mark among the words";
        if (inside) {
          ASSERT_NE(line.values.find(L"nearest: column "), std::wstring::npos)
              << "the readout before any note: " << words;
          if (*c.starts) {
            EXPECT_EQ(words.compare(std::wcslen(c.starts), 10, L"      x = "), 0)
                << "the readout right after the largest error: " << words;
          }
        } else {
          EXPECT_NE(words.find(L"Double-click: fit"), std::wstring::npos) << words;
        }
        EXPECT_EQ(words.find(L"Log axis: ") != std::wstring::npos, c.log_note) << words;
        // Dropped whole from the end: what is shown starts the words and ends where a note
        // or hint starts.
        ASSERT_EQ(words.compare(0, line.shown.size(), line.shown), 0)
            << line.shown << "\nnot the start of\n"
            << words;
        const std::wstring rest = words.substr(line.shown.size());
        EXPECT_TRUE(rest.empty() || first_droppable(rest) == 0)
            << "cut inside a piece: " << line.shown << " | " << rest;
        EXPECT_GE(line.shown.size(), line.values.size()) << "a value dropped: " << line.shown;
        if (line.cut) {
          EXPECT_FALSE(has_droppable(line.shown)) << "a note shown, values cut: " << line.shown;
          EXPECT_GT(width_of(line, line.values), line.room - line.pad);
        } else {
          EXPECT_LE(width_of(line, line.shown), line.room) << line.shown;
        }
        if (!rest.empty()) {
          // Nothing dropped that had room: the next piece, with its gap, does not fit.
          const std::size_t next = first_droppable(rest.substr(1)) + 1;
          EXPECT_GT(width_of(line, words.substr(0, line.shown.size() + next)), line.room - line.pad)
              << line.shown << " | " << rest;
        }
        // The values beside the cursor exactly when the line cuts them: the nearest point's,
        // and every run's.
        HWND tip = readout_tip(plot);
        const bool tip_shown = tip != nullptr && IsWindowVisible(tip);
        EXPECT_EQ(tip_shown, line.cut && inside) << line.shown;
        if (tip_shown) {
          const std::wstring tip_words = tip_text(tip, plot);
          const std::size_t from = line.values.find(L"nearest: column ");
          const std::size_t to = line.values.find(L"   previous: ");
          EXPECT_EQ(tip_words.rfind(line.values.substr(from, to - from), 0), 0u) << tip_words;
          if (c.how == set_up::compared) {
            EXPECT_NE(tip_words.find(L"\r\n3 earlier: "), std::wstring::npos) << tip_words;
          }
        }
        all = all || rest.empty();
        some = some || (!rest.empty() && has_droppable(line.shown));
        values_only =
            values_only || (!line.values.empty() && !line.cut && !has_droppable(line.shown));
        cut = cut || line.cut;
      }
      EXPECT_TRUE(all) << "everything shown in a wide window";
      if (inside) {
        EXPECT_TRUE(values_only) << "the values alone, whole, at some width";
        EXPECT_TRUE(cut) << "even the values cut in the narrowest window";
      } else {
        EXPECT_TRUE(some) << "some hints dropped and others shown";
      }
    }
  }
}

}  // namespace
