/*
 * Draws a status line of its own that answers the common status bar's messages: parts of text side
 * by side, divider lines, and a size grip that sizes the parent. Each window's strip_state is
 * allocated at WM_NCCREATE, reached through GWLP_USERDATA and deleted at WM_NCDESTROY. Part edges,
 * raw texts and cached fits are parallel vectors. paint and shown_status get each part's room from
 * text_area and its text from fit_part, which measures with a memory DC and keeps the result until
 * the width, the text or the font changes. The parent calls fit_status_strip to place the strip
 * across its bottom.
 */
#include "aview/frame/status_strip.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aview/core/status_text.h"
#include "aview/frame/messages.h"
#include "aview/win32/dpi.h"
#include "aview/win32/handles.h"

namespace aview {

namespace {

// The most parts SB_SETPARTS accepts; a count above this, or of zero, is refused and the strip
// keeps its parts.
constexpr int max_parts = 16;
constexpr int text_pad = 4;  // at 96 DPI, left of each part's text
// Added, scaled to the window's DPI, to the font's text height to give the strip's height; see
// fit_status_strip.
constexpr int extra_height = 8;

// What a part showed at a width, until its text or the font changes.
struct part_fit {
  // The width in pixels that fit was computed for. fit_part recomputes only when the width
  // differs, and set_text, set_parts and WM_SETFONT reset this to -1.
  int room = -1;  // -1: not measured
  status_fit fit;
};

struct strip_state {
  // edges, texts and fits always have the same length, one entry per part, because set_parts
  // resizes all three together. The default is a single part spanning the strip.
  std::vector<int> edges{-1};          // right edge of each part, -1: to the end
  std::vector<std::wstring> texts{1};  // as set, with the marks of pieces to drop
  std::vector<part_fit> fits{1};
  // nullptr means the stock default GUI font, as font_of and font_height choose it.
  HFONT font = nullptr;
  // Zeroed by WM_SETFONT, so that fit_status_strip measures again.
  int height = 0;  // of the strip for the font, once measured
  // Texts are measured here, the font selected: no window DC is taken for each new text.
  memory_dc measuring{nullptr};
};

// The state that WM_NCCREATE attached; nullptr before that message and after WM_NCDESTROY.
strip_state* state_of(HWND window) {
  return reinterpret_cast<strip_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The font is selected into the window's DC only for the inner scope, so the old font is back
// before the DC is released.
int font_height(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  TEXTMETRICW metrics{};
  {
    selection selected(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &metrics);
  }
  ReleaseDC(window, dc);
  return metrics.tmHeight;
}

bool parent_maximized(HWND window) {
  return IsZoomed(GetParent(window)) != FALSE;
}

RECT grip_rect(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // The grip is a square as tall as the client area: a strip 24 high and 600 wide has its grip
  // from x 576 to 600.
  const int side = client.bottom - client.top;
  return {client.right - side, client.top, client.right, client.bottom};
}

// Edges are clamped to the client width, and the right side never falls left of the left side, so
// a part beyond the window is empty rather than inverted. With edges {180, -1} in a 600-wide
// strip, part 0 is 0..180 and part 1 is 180..600.
RECT part_rect(HWND window, const strip_state& s, std::size_t part) {
  RECT client;
  GetClientRect(window, &client);
  const auto right_of = [&](std::size_t i) -> LONG {
    return s.edges[i] < 0 ? client.right : std::min<LONG>(s.edges[i], client.right);
  };
  const LONG left = part == 0 ? 0 : right_of(part - 1);
  return {left, client.top, std::max(left, right_of(part)), client.bottom};
}

// Where a part's text goes: left of the next part's line, or of the grip.
RECT text_area(HWND window, const strip_state& s, std::size_t part) {
  RECT area = part_rect(window, s, part);
  if (part + 1 < s.edges.size()) {
    // Keeps the text off the one-pixel divider that paint draws in the part's last column.
    --area.right;
  } else if (!parent_maximized(window)) {
    area.right = std::max(area.left, std::min(area.right, grip_rect(window).left));
  }
  // In a narrow part the pad can push left past right; fit_part clamps the width to zero.
  area.left += scale(text_pad, window_dpi(window));
  return area;
}

HGDIOBJ font_of(const strip_state& s) {
  return s.font != nullptr ? s.font : GetStockObject(DEFAULT_GUI_FONT);
}

// What the part shows in its area, measured as DrawTextW measures it.
const status_fit& fit_part(HWND window, strip_state& s, std::size_t part) {
  const RECT area = text_area(window, s, part);
  const int room = std::max<int>(0, area.right - area.left);
  part_fit& kept = s.fits[part];
  // At the same width as last time the cached result stands. A changed text or font has already
  // set room to -1, so it cannot match.
  if (kept.room == room) return kept.fit;
  // Measures in the strip's own memory DC with the strip font selected, which is the font paint
  // selects before DrawTextW.
  HDC dc = s.measuring.get();
  const selection font(dc, font_of(s));
  // fit_status chooses what to show from the raw text and the room, calling this lambda for the
  // pixel width of any text it tries.
  kept.fit = fit_status(s.texts[part], room, [dc](std::wstring_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  });
  kept.room = room;
  // The reference points into fits and stays valid until set_parts or WM_SETFONT reassigns that
  // vector.
  return kept.fit;
}

void paint(HWND window, strip_state& s) {
  paint_scope painting(window);
  HDC dc = painting.dc();
  RECT client;
  GetClientRect(window, &client);
  // The whole client area is filled here, which is why WM_ERASEBKGND does nothing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const int dpi = window_dpi(window);
  selection font(dc, font_of(s));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (std::size_t i = 0; i < s.edges.size(); ++i) {
    if (i + 1 < s.edges.size()) {
      const RECT part = part_rect(window, s, i);
      // Each part but the last gets a divider one pixel wide at its right edge, inset two scaled
      // pixels at the top and bottom.
      RECT line{part.right - 1, part.top + scale(2, dpi), part.right, part.bottom - scale(2, dpi)};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    RECT area = text_area(window, s, i);
    const std::wstring& text = fit_part(window, s, i).shown;
    // The fit has already dropped pieces. DT_END_ELLIPSIS cuts whatever still overflows the area,
    // and DT_NOPREFIX keeps an & as written.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (!parent_maximized(window)) {
    RECT area = grip_rect(window);
    DrawFrameControl(dc, &area, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

LRESULT set_text(HWND window, strip_state& s, WPARAM wparam, const wchar_t* text) {
  // The part is the low byte. The rest of the low word carries the drawing type of the common
  // control's message, which this strip does not use.
  const std::size_t part = LOBYTE(LOWORD(wparam));
  if (part >= s.texts.size()) return FALSE;
  const std::wstring now = text != nullptr ? text : L"";
  if (now == s.texts[part]) return TRUE;  // told again: nothing to draw
  s.texts[part] = now;
  // Only this part's cached fit and rectangle are renewed; the other parts keep theirs.
  s.fits[part] = {};
  const RECT area = part_rect(window, s, part);
  InvalidateRect(window, &area, FALSE);
  return TRUE;
}

LRESULT set_parts(HWND window, strip_state& s, WPARAM count, const int* edges) {
  if (count < 1 || count > max_parts || edges == nullptr) return FALSE;
  // Existing texts stay with their part numbers and new parts start empty. Every fit is dropped,
  // since every edge may have moved.
  s.edges.assign(edges, edges + count);
  s.texts.resize(count);
  s.fits.assign(count, {});
  InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}

LRESULT CALLBACK strip_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The state lives from here to WM_NCDESTROY. Messages that come before WM_NCCREATE find no state
  // and go to DefWindowProcW.
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new strip_state));
  strip_state* s = state_of(window);
  if (s == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // A message that carries_pointer flags and that comes from another thread gets 0 without being
  // handled.
  if (carries_pointer(message) && sent_by_another_thread()) return 0;
  switch (message) {
    case WM_NCDESTROY:
      // Cleared before the delete, so any later message takes the no-state path.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete s;
      return 0;
    case WM_PAINT:
      paint(window, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      // The grip and the last part's text move with the right end.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wparam);
      // Both the height and every fit depend on the font, so they are measured again on next use.
      // The low word of lParam asks for a redraw.
      s->height = 0;
      s->fits.assign(s->fits.size(), {});
      if (LOWORD(lparam) != 0) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case SB_SETPARTS:
      return set_parts(window, *s, wparam, reinterpret_cast<const int*>(lparam));
    case SB_GETPARTS: {
      auto* edges = reinterpret_cast<int*>(lparam);
      // Copies at most wparam edges and returns the total count, so a caller can ask for the count
      // with a null buffer.
      for (std::size_t i = 0; edges != nullptr && i < s->edges.size() && i < wparam; ++i)
        edges[i] = s->edges[i];
      return static_cast<LRESULT>(s->edges.size());
    }
    case SB_SETTEXTW:
      return set_text(window, *s, wparam, reinterpret_cast<const wchar_t*>(lparam));
    // The words as set, without the marks of the pieces to drop.
    case SB_GETTEXTLENGTHW:
      return LOWORD(wparam) < s->texts.size()
                 ? MAKELONG(status_words(s->texts[LOWORD(wparam)]).size(), 0)
                 : 0;
    case SB_GETTEXTW: {
      if (LOWORD(wparam) >= s->texts.size()) return 0;
      const std::wstring text = status_words(s->texts[LOWORD(wparam)]);
      // As the common control: the caller's buffer holds the length it asked for, and more.
      if (lparam != 0)
        std::memcpy(reinterpret_cast<wchar_t*>(lparam), text.c_str(),
                    (text.size() + 1) * sizeof(wchar_t));
      // The high word, which the common control uses for the drawing type, is 0.
      return MAKELONG(text.size(), 0);
    }
    case WM_NCHITTEST: {
      // Screen coordinates are signed 16-bit values; they are negative on monitors left of or
      // above the primary one.
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      ScreenToClient(window, &at);
      const RECT grip = grip_rect(window);
      // Over the grip the strip reports the bottom-right sizing border, which gives the diagonal
      // sizing cursor.
      if (!parent_maximized(window) && PtInRect(&grip, at)) return HTBOTTOMRIGHT;
      return HTCLIENT;
    }
    case WM_NCLBUTTONDOWN:
      // The grip sizes the viewer, not the strip.
      if (wparam == HTBOTTOMRIGHT)
        return SendMessageW(GetParent(window), WM_NCLBUTTONDOWN, wparam, lparam);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool register_status_class() {
  // Registration runs once per process, and its first result is kept, failure included.
  static const bool registered = register_window_class(status_class_name, strip_proc);
  return registered;
}

HWND create_status_strip(HWND parent, int id, HFONT font) {
  if (!register_status_class()) return nullptr;
  HWND strip =
      CreateWindowExW(0, status_class_name, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), this_module(), nullptr);
  // The strip is made at zero size and fit_status_strip places it. The font goes in without a
  // redraw.
  if (strip != nullptr) SendMessageW(strip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return strip;
}

void fit_status_strip(HWND strip) {
  strip_state* s = state_of(strip);
  if (s == nullptr) return;
  // Measured once per font, because WM_SETFONT zeroes height.
  if (s->height == 0)
    s->height = font_height(strip, s->font) + scale(extra_height, window_dpi(strip));
  RECT client;
  GetClientRect(GetParent(strip), &client);
  // When the parent is shorter than the strip, the strip starts at 0. A parent 600 high with a
  // strip height of 24 gives a top of 576.
  const LONG top = std::max<LONG>(0, client.bottom - s->height);
  RECT now{};
  GetWindowRect(strip, &now);
  // The window rectangle's two corners, mapped from screen to parent client coordinates.
  MapWindowPoints(nullptr, GetParent(strip), reinterpret_cast<POINT*>(&now), 2);
  // MoveWindow runs only on a real change, so a resize that leaves the strip where it is does not
  // repaint it.
  if (now.left != 0 || now.top != top || now.right != client.right || now.bottom != client.bottom)
    MoveWindow(strip, 0, top, client.right, client.bottom - top, TRUE);
}

status_fit shown_status(HWND strip, int part) {
  strip_state* s = state_of(strip);
  // A negative or unknown part gives a default status_fit.
  if (s == nullptr || part < 0 || static_cast<std::size_t>(part) >= s->texts.size()) return {};
  return fit_part(strip, *s, static_cast<std::size_t>(part));
}

}  // namespace aview
