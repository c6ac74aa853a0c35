/*
 * Shows the readout that the status line had to cut short as a tooltip that follows the cursor.
 * update_readout_tip creates the tooltip window on first need and keeps it in the state, then
 * updates its text and position on each call. hide_readout_tip only stops tracking, so the window
 * is reused later, and destroy_readout_tip releases it.
 */
#include "aview/views/plot/readout_tip.h"

#include <commctrl.h>

namespace aview::plot {
namespace {

// "   previous: 1   2 earlier: 2" as lines.
std::wstring as_lines(const std::wstring& runs) {
  std::wstring out;
  std::size_t at = 0;
  // Splits at each run of three spaces after skipping leading blanks, so "   previous: 1   2
  // earlier: 2" gives "previous: 1", CRLF, "2 earlier: 2".
  while (at < runs.size()) {
    while (at < runs.size() && runs[at] == L' ') ++at;
    std::size_t end = runs.find(L"   ", at);
    if (end == std::wstring::npos) end = runs.size();
    // Empty pieces add no blank line.
    if (end > at) out += (out.empty() ? L"" : L"\r\n") + runs.substr(at, end - at);
    at = end;
  }
  return out;
}

TTTOOLINFOW tool_of(const plot_window_state& s, wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = s.hwnd;
  // Every call uses the same hwnd and uId 1, so each message reaches the one tool added at
  // creation.
  tool.uId = 1;
  tool.lpszText = text;
  return tool;
}

}  // namespace

void update_readout_tip(plot_window_state& s, const std::wstring& nearest, const std::wstring& runs,
                        bool values_cut) {
  const bool wanted = s.hwnd && s.cursor_inside && !nearest.empty() && values_cut;
  if (!wanted) return hide_readout_tip(s);
  const std::wstring run_lines = as_lines(runs);
  std::wstring text = nearest + (run_lines.empty() ? L"" : L"\r\n" + run_lines);
  if (!s.readout_tip) {
    s.readout_tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, s.hwnd, nullptr, nullptr, nullptr);
    // If creation fails nothing is shown, and the next call tries again.
    if (!s.readout_tip) return;
    TTTOOLINFOW tool = tool_of(s, text.data());
    SendMessageW(s.readout_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Wide enough for any run's line; lines break only where the text does.
    SendMessageW(s.readout_tip, TTM_SETMAXTIPWIDTH, 0, MulDiv(600, s.dpi, 96));
  }
  TTTOOLINFOW tool = tool_of(s, text.data());
  SendMessageW(s.readout_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // The offset is 16 by 20 pixels at 96 DPI, scaled, so at 144 DPI it is 24 by 30.
  POINT at{s.cursor.x + MulDiv(16, s.dpi, 96), s.cursor.y + MulDiv(20, s.dpi, 96)};
  // TTM_TRACKPOSITION takes screen coordinates.
  ClientToScreen(s.hwnd, &at);
  SendMessageW(s.readout_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  SendMessageW(s.readout_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void hide_readout_tip(plot_window_state& s) {
  if (!s.readout_tip) return;
  TTTOOLINFOW tool = tool_of(s, nullptr);
  SendMessageW(s.readout_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void destroy_readout_tip(plot_window_state& s) {
  if (s.readout_tip) DestroyWindow(s.readout_tip);
  // Cleared so that a later update creates a new tip.
  s.readout_tip = nullptr;
}

}  // namespace aview::plot
