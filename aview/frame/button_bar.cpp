/*
 * Implements the toolbar window class. Each bar keeps a heap bar_state, built from the bar_button
 * list at WM_NCCREATE, reached through GWLP_USERDATA and deleted at WM_NCDESTROY. measure lays the
 * buttons out in one row whenever the font is set, and paint draws from the rectangles it stored.
 * Mouse messages move the hot and pressed indexes, and capture is held from button down to button
 * up; a release over the pressed button sends the parent WM_COMMAND. The tooltip window is made at
 * the first mouse move. Enabled and checked states change only through TB_ENABLEBUTTON and
 * TB_CHECKBUTTON.
 */
#include "aview/frame/button_bar.h"

#include <commctrl.h>

#include <string>
#include <utility>

#include "aview/frame/messages.h"
#include "aview/win32/dpi.h"
#include "aview/win32/handles.h"

namespace aview {

namespace {

// At 96 DPI.
constexpr int margin = 2;     // around the buttons
constexpr int pad_x = 7;      // left and right of a button's text
constexpr int pad_y = 4;      // above and below it
// With a gap of 9 pixels, paint puts the one-pixel line (9+1)/2 = 5 pixels left of the button that
// starts the group.
constexpr int group_gap = 9;  // between groups, with the separator line in its middle

struct button {
  UINT id = 0;
  std::wstring text;
  bool group_start = false;
  bool enabled = true;
  bool checked = false;
  // Client coordinates set by measure; hit testing, painting, tooltips and TB_GETRECT all read it,
  // so it is stale until the next WM_SETFONT.
  RECT rect{};
};

struct bar_state {
  std::vector<button> buttons;
  HFONT font = nullptr;
  int height = 0;
  // -1 means none; set_hot never stores the index of a disabled button here.
  int hot = -1;      // under the mouse, enabled
  int pressed = -1;  // held down by the left button
  bool tracking = false;
  HWND tips = nullptr;  // made when the mouse first comes
};

bar_state* state_of(HWND window) {
  return reinterpret_cast<bar_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int find(const bar_state& s, UINT id) {
  for (std::size_t i = 0; i < s.buttons.size(); ++i)
    if (s.buttons[i].id == id) return static_cast<int>(i);
  return -1;
}

int hit(const bar_state& s, LPARAM lparam) {
  // The words are cast to short so that points left of or above the bar, which arrive while the
  // mouse is captured, stay negative and miss every rectangle.
  const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  for (std::size_t i = 0; i < s.buttons.size(); ++i)
    if (PtInRect(&s.buttons[i].rect, at)) return static_cast<int>(i);
  return -1;
}

void redraw(HWND window, const bar_state& s, int index) {
  if (index >= 0) InvalidateRect(window, &s.buttons[static_cast<std::size_t>(index)].rect, FALSE);
}

// Each button as wide as its text; all as tall as the font.
void measure(HWND window, bar_state& s) {
  const int dpi = window_dpi(window);
  HDC dc = GetDC(window);
  TEXTMETRICW metrics{};
  {
    // The stock GUI font stands in until a font is set, so the layout matches what paint draws.
    selection selected(dc, s.font != nullptr ? s.font : GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &metrics);
    const int top = scale(margin, dpi);
    // For example, with a margin of 2, tmHeight 16 and pad_y 4: top 2, bottom 2+16+8 = 26, and the
    // bar height becomes 28.
    const int bottom = top + metrics.tmHeight + 2 * scale(pad_y, dpi);
    int x = scale(margin, dpi);
    for (button& b : s.buttons) {
      if (b.group_start) x += scale(group_gap, dpi);
      SIZE text{};
      GetTextExtentPoint32W(dc, b.text.c_str(), static_cast<int>(b.text.size()), &text);
      b.rect = {x, top, x + text.cx + 2 * scale(pad_x, dpi), bottom};
      x = b.rect.right;
    }
    s.height = bottom + scale(margin, dpi);
  }
  ReleaseDC(window, dc);
  // Tips made earlier keep the rectangles they were given, so each tool is moved to its button's
  // new place.
  if (s.tips == nullptr) return;
  // Long tips (Save's lists its formats) wrap instead of running off the screen.
  SendMessageW(s.tips, TTM_SETMAXTIPWIDTH, 0, MulDiv(420, window_dpi(window), 96));
  for (const button& b : s.buttons) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = b.id;
    tool.rect = b.rect;
    SendMessageW(s.tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The tooltips, with one tool per button; the text comes from the parent when it shows.
void make_tips(HWND window, bar_state& s) {
  s.tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                           nullptr, this_module(), nullptr);
  if (s.tips == nullptr) return;
  // Long tips (Save's lists its formats) wrap instead of running off the screen.
  SendMessageW(s.tips, TTM_SETMAXTIPWIDTH, 0, MulDiv(420, window_dpi(window), 96));
  for (const button& b : s.buttons) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_SUBCLASS lets the tooltip see the bar's mouse messages itself, so the bar never relays
    // them.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = b.id;
    tool.rect = b.rect;
    // The text is asked for with TTN_GETDISPINFOW, which reaches bar_proc and is forwarded to the
    // parent.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(s.tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void paint(HWND window, const bar_state& s) {
  paint_scope painting(window);
  HDC dc = painting.dc();
  RECT client;
  GetClientRect(window, &client);
  // The whole client area is filled here, which is why WM_ERASEBKGND does nothing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const int dpi = window_dpi(window);
  selection font(dc, s.font != nullptr ? s.font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < s.buttons.size(); ++i) {
    const button& b = s.buttons[i];
    RECT r = b.rect;
    if (b.group_start) {
      const int x = r.left - (scale(group_gap, dpi) + 1) / 2;
      RECT line{x, r.top + scale(2, dpi), x + 1, r.bottom - scale(2, dpi)};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    // A pressed button draws sunken only while the mouse is still over it; moving off under
    // capture makes another index hot and the button pops up.
    const bool down = static_cast<int>(i) == s.pressed && static_cast<int>(i) == s.hot;
    // A checked, enabled button keeps its highlight frame even while pressed or hot.
    if (b.checked && b.enabled) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else if (down) {
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    } else if (static_cast<int>(i) == s.hot && b.enabled) {
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    // Shifting the text one pixel down and right makes the sunken button look pushed.
    if (down) OffsetRect(&r, 1, 1);
    SetTextColor(dc, GetSysColor(b.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

void set_hot(HWND window, bar_state& s, int index) {
  // Pointing at a disabled button counts as pointing at none, so it never gets the raised edge.
  if (index >= 0 && !s.buttons[static_cast<std::size_t>(index)].enabled) index = -1;
  if (index == s.hot) return;
  redraw(window, s, s.hot);
  s.hot = index;
  redraw(window, s, s.hot);
}

void on_mouse_move(HWND window, bar_state& s, LPARAM lparam) {
  if (s.tips == nullptr) make_tips(window, s);
  if (!s.tracking) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
    // TME_LEAVE fires once; tracking is cleared at WM_MOUSELEAVE so that the next move asks again.
    s.tracking = TrackMouseEvent(&track) != FALSE;
  }
  set_hot(window, s, hit(s, lparam));
}

void on_button_down(HWND window, bar_state& s, LPARAM lparam) {
  const int index = hit(s, lparam);
  // Clicks on gaps or on disabled buttons neither press nor capture.
  if (index < 0 || !s.buttons[static_cast<std::size_t>(index)].enabled) return;
  set_hot(window, s, index);
  s.pressed = index;
  SetCapture(window);
  redraw(window, s, index);
}

void on_button_up(HWND window, bar_state& s, LPARAM lparam) {
  const int index = s.pressed;
  if (index < 0) return;
  // pressed is cleared before ReleaseCapture, because releasing sends WM_CAPTURECHANGED, which
  // would otherwise cancel the press a second time.
  s.pressed = -1;
  ReleaseCapture();
  redraw(window, s, index);
  const button& b = s.buttons[static_cast<std::size_t>(index)];
  // The click counts only when released over the same button and it is still enabled; a drag off
  // cancels it.
  if (hit(s, lparam) == index && b.enabled)
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(b.id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

// TB_ENABLEBUTTON and TB_CHECKBUTTON: true if the button is there.
LRESULT set_state(HWND window, bar_state& s, UINT id, bool button::*flag, bool on) {
  const int index = find(s, id);
  if (index < 0) return FALSE;
  button& b = s.buttons[static_cast<std::size_t>(index)];
  // Setting a state a button already has still reports success, without repainting.
  if (b.*flag == on) return TRUE;
  b.*flag = on;
  // Disabling the hot button drops it from hot, keeping the rule that hot is always enabled.
  if (!b.enabled && s.hot == index) s.hot = -1;
  redraw(window, s, index);
  return TRUE;
}

LRESULT get_state(const bar_state& s, UINT id) {
  const int index = find(s, id);
  // -1 for an unknown id, as TB_GETSTATE answers.
  if (index < 0) return -1;
  const button& b = s.buttons[static_cast<std::size_t>(index)];
  return (b.enabled ? TBSTATE_ENABLED : 0) | (b.checked ? TBSTATE_CHECKED : 0) |
         (index == s.pressed ? TBSTATE_PRESSED : 0);
}

void fit(HWND window, const bar_state& s) {
  RECT client;
  GetClientRect(GetParent(window), &client);
  RECT now{};
  GetWindowRect(window, &now);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
  // Moving only on a change avoids a WM_SIZE and repaint at every TB_AUTOSIZE.
  if (now.left != 0 || now.top != 0 || now.right != client.right || now.bottom != s.height)
    MoveWindow(window, 0, 0, client.right, s.height, TRUE);
}

LRESULT CALLBACK bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto& create = *reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* s = new bar_state;
    // lpCreateParams is the vector create_button_bar passed; it is read only here, during
    // CreateWindowExW, so it need not outlive that call.
    for (const bar_button& given :
         *static_cast<const std::vector<bar_button>*>(create.lpCreateParams))
      s->buttons.push_back({given.id, given.text, given.group_start});
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  }
  // Messages before WM_NCCREATE, and after WM_NCDESTROY clears the pointer, find no state and go
  // to the default procedure.
  bar_state* s = state_of(window);
  if (s == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // Messages that carries_pointer picks are answered with 0 when sent_by_another_thread holds,
  // without touching the state.
  if (carries_pointer(message) && sent_by_another_thread()) return 0;
  switch (message) {
    // The tooltip is destroyed here, while the state still exists; the state itself goes only at
    // WM_NCDESTROY.
    case WM_DESTROY:
      if (s->tips != nullptr) DestroyWindow(s->tips);
      s->tips = nullptr;
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete s;
      return 0;
    case WM_PAINT:
      paint(window, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wparam);
      measure(window, *s);
      // The low word of lparam is the WM_SETFONT redraw flag; create_button_bar sends FALSE.
      if (LOWORD(lparam) != 0) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_MOUSEMOVE:
      on_mouse_move(window, *s, lparam);
      return 0;
    case WM_MOUSELEAVE:
      s->tracking = false;
      set_hot(window, *s, -1);
      return 0;
    case WM_LBUTTONDOWN:
      on_button_down(window, *s, lparam);
      return 0;
    case WM_LBUTTONUP:
      on_button_up(window, *s, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by another window cancels the press without a click.
      if (s->pressed >= 0) redraw(window, *s, std::exchange(s->pressed, -1));
      return 0;
    case WM_NOTIFY:
      // The tooltips ask the bar for their text: the parent knows it.
      return SendMessageW(GetParent(window), WM_NOTIFY, wparam, lparam);
    case TB_AUTOSIZE:
      fit(window, *s);
      return 0;
    case TB_GETSTATE:
      return get_state(*s, static_cast<UINT>(wparam));
    case TB_ENABLEBUTTON:
      return set_state(window, *s, static_cast<UINT>(wparam), &button::enabled, LOWORD(lparam));
    case TB_CHECKBUTTON:
      return set_state(window, *s, static_cast<UINT>(wparam), &button::checked, LOWORD(lparam));
    case TB_GETRECT: {
      const int index = find(*s, static_cast<UINT>(wparam));
      // A null lparam has no RECT to fill, so it fails like an unknown id.
      if (index < 0 || lparam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lparam) = s->buttons[static_cast<std::size_t>(index)].rect;
      return TRUE;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool register_button_bar_class() {
  // The function-local static registers once per process and keeps the first result, so a failed
  // registration is never tried again.
  static const bool registered = register_window_class(button_bar_class_name, bar_proc);
  return registered;
}

HWND create_button_bar(HWND parent, int id, const std::vector<bar_button>& buttons, HFONT font) {
  if (!register_button_bar_class()) return nullptr;
  HWND bar = CreateWindowExW(0, button_bar_class_name, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             this_module(), const_cast<std::vector<bar_button>*>(&buttons));
  // Setting the font runs measure, without a redraw; a bar gets its height and rectangles only
  // from this.
  if (bar != nullptr) SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return bar;
}

}  // namespace aview
