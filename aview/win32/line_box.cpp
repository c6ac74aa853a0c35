/*
 * Builds the line box on a standard EDIT control with a subclass procedure. open_line_box creates
 * the edit and, when there is a check, a hidden STATIC note beneath it. It attaches one heap
 * box_state both as subclass data, for box_proc, and as a window property, for line_box_text,
 * close_line_box and line_box_problem. box_proc rechecks the text after every message that can
 * change it and turns Enter, Esc or loss of focus into a single posted end message. On
 * WM_NCDESTROY it removes the subclass, the property, the note and the state.
 */
#include "aview/win32/line_box.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

namespace aview {
namespace {

// Owned by the box from open_line_box on, and deleted on its WM_NCDESTROY.
struct box_state {
  line_box_spec spec;
  HWND note = nullptr;  // says what is wrong, under the box
  // The last check result, compared so the note changes only when the result does.
  std::wstring problem;
  bool ended = false;  // the end is posted once
};

// The box's state, for line_box_problem: the subclass's own data cannot be asked for
// through every comctl32 that ships.
constexpr wchar_t state_property[] = L"AView.LineBox";

std::wstring text_of(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  // The buffer has one extra unit for the NUL, which the resize drops.
  GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(n, 0)));
  return text;
}

void recheck(HWND box, box_state& s) {
  // Without a check, every text passes.
  std::wstring problem = s.spec.check ? s.spec.check(text_of(box)) : std::wstring();
  if (problem == s.problem) return;
  s.problem = std::move(problem);
  if (s.note == nullptr) return;
  SetWindowTextW(s.note, s.problem.c_str());
  // SW_SHOWNA shows the note without activating it.
  ShowWindow(s.note, s.problem.empty() ? SW_HIDE : SW_SHOWNA);
}

void end(HWND box, box_state& s, bool keep) {
  if (s.ended) return;
  s.ended = true;
  // The message is posted, so the parent handles it after box_proc returns. The ended flag means
  // only the first of Enter, Esc or focus loss is reported.
  PostMessageW(GetParent(box), s.spec.end_message, keep ? 1 : 0, reinterpret_cast<LPARAM>(box));
}

std::wstring clipboard_text(HWND owner) {
  std::wstring text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The length is bounded by the block's size, so a missing terminator cannot be read past.
      text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// A paste as one line, as much of it as the limit leaves room for beside the text kept;
// nothing at all (the selection stays) when the clipboard has no text but line breaks.
void paste(HWND box, const box_state& s) {
  const std::wstring pasted = one_line(clipboard_text(box));
  if (pasted.empty()) return;
  DWORD from = 0, to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // Keeps what remains after the selection is replaced. For example, 10 units with 3 selected and
  // a limit of 12 give kept 7 and room 5.
  const auto kept = static_cast<std::size_t>(GetWindowTextLengthW(box)) - (to - from);
  // Room is 0 when the text already reaches the limit, as a text set by WM_SETTEXT may.
  const std::size_t room = s.spec.limit > kept ? s.spec.limit - kept : 0;
  const std::wstring fits = cut_typed_text(pasted, room);
  if (!fits.empty()) SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fits.c_str()));
}

LRESULT CALLBACK box_proc(HWND box, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
  auto& s = *reinterpret_cast<box_state*>(data);
  switch (msg) {
    case WM_GETDLGCODE:
      // DLGC_WANTALLKEYS keeps a dialog from taking Enter and Esc before the box sees them.
      return DLGC_WANTALLKEYS | DefSubclassProc(box, msg, w, l);
    case WM_KEYDOWN:
      if (w == VK_RETURN) {
        recheck(box, s);
        if (s.problem.empty())
          end(box, s, true);
        else
          MessageBeep(MB_OK);  // nothing is kept while the text is wrong
        // Enter never reaches the edit itself.
        return 0;
      }
      if (w == VK_ESCAPE) {
        end(box, s, false);
        return 0;
      }
      break;
    case WM_CHAR:
      // 27 is the Esc character; these characters are swallowed here, as their keys were handled
      // on WM_KEYDOWN.
      if (w == L'\r' || w == L'\n' || w == 27) return 0;  // no beep
      if (w == L'\t') w = L' ';                           // drawn as a blank, not as a box
      break;
    case WM_PASTE:
      paste(box, s);
      recheck(box, s);
      // The edit's own paste is skipped, so line breaks from the clipboard never get in.
      return 0;
    case WM_KILLFOCUS:
      recheck(box, s);
      // Focus loss keeps the text only if keep_on_leave is set and the check passes. The break
      // still lets the edit handle losing focus.
      end(box, s, s.spec.keep_on_leave && s.problem.empty());
      break;
    case WM_NCDESTROY: {
      RemoveWindowSubclass(box, box_proc, 0);
      RemovePropW(box, state_property);
      if (s.note != nullptr) DestroyWindow(s.note);
      // After this, `s` must not be touched; the default call that follows uses only the window.
      delete &s;
      return DefSubclassProc(box, msg, w, l);
    }
  }
  const LRESULT result = DefSubclassProc(box, msg, w, l);
  switch (msg) {  // whatever changed the text: typing, pasting, cutting, undoing, setting
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case WM_SETTEXT:
    case EM_REPLACESEL:
      recheck(box, s);
      break;
  }
  return result;
}

}  // namespace

RECT fit_inside(RECT r, int client_width, int client_height) {
  // The size is cut to the client area, at least 1 pixel. For example, {90,10,140,30} in a 100×50
  // area becomes {50,10,100,30}.
  const LONG w = std::min<LONG>(r.right - r.left, std::max(client_width, 1));
  const LONG h = std::min<LONG>(r.bottom - r.top, std::max(client_height, 1));
  const LONG left = std::clamp<LONG>(r.left, 0, std::max<LONG>(client_width - w, 0));
  const LONG top = std::clamp<LONG>(r.top, 0, std::max<LONG>(client_height - h, 0));
  return {left, top, left + w, top + h};
}

HWND open_line_box(HWND parent, const line_box_spec& spec) {
  RECT client{};
  GetClientRect(parent, &client);
  const LONG h = spec.place.bottom - spec.place.top;
  // Room for the note under it, which the box keeps inside the window too.
  RECT both = spec.place;
  // With a check, the box's height is doubled to hold the note, and both are fitted together.
  both.bottom += spec.check ? h : 0;
  both = fit_inside(both, client.right, client.bottom);
  const RECT at{both.left, both.top, both.right,
                both.top + std::min<LONG>(h, both.bottom - both.top)};
  // WS_CLIPCHILDREN keeps the parent's paints off the box.
  SetWindowLongPtrW(parent, GWL_STYLE, GetWindowLongPtrW(parent, GWL_STYLE) | WS_CLIPCHILDREN);
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  HWND box = CreateWindowExW(
      0, L"EDIT", spec.text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, at.left,
      at.top, at.right - at.left, at.bottom - at.top, parent, nullptr, instance, nullptr);
  if (box == nullptr) return nullptr;
  auto s = std::make_unique<box_state>();
  s->spec = spec;
  if (spec.check)
    s->note = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, at.left,
                              at.bottom, at.right - at.left, h, parent, nullptr, instance, nullptr);
  // EM_LIMITTEXT caps typing only; WM_SETTEXT can still set a longer text.
  SendMessageW(box, EM_LIMITTEXT, spec.limit, 0);
  if (spec.font != nullptr) {
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(spec.font), FALSE);
    if (s->note) SendMessageW(s->note, WM_SETFONT, reinterpret_cast<WPARAM>(spec.font), FALSE);
  }
  // From here on, the WM_NCDESTROY handling in box_proc frees the state.
  box_state* kept = s.release();
  SetPropW(box, state_property, kept);
  SetWindowSubclass(box, box_proc, 0, reinterpret_cast<DWORD_PTR>(kept));
  // Runs the check once so a fault in the starting text shows at once.
  recheck(box, *kept);
  SendMessageW(box, EM_SETSEL, 0, -1);
  SetFocus(box);
  return box;
}

std::wstring line_box_text(HWND box) {
  const auto* s = box != nullptr ? static_cast<box_state*>(GetPropW(box, state_property)) : nullptr;
  // The text is made one line and cut to the limit, so a longer text set through WM_SETTEXT is
  // returned shortened.
  return s != nullptr ? cut_typed_text(one_line(text_of(box)), s->spec.limit) : std::wstring();
}

void close_line_box(HWND box) {
  if (box == nullptr) return;
  // Set before the focus moves, so the WM_KILLFOCUS that moving focus or destroying causes posts
  // nothing.
  if (auto* s = static_cast<box_state*>(GetPropW(box, state_property))) s->ended = true;
  if (GetFocus() == box) SetFocus(GetParent(box));
  DestroyWindow(box);
}

std::wstring line_box_problem(HWND box) {
  const auto* s = box != nullptr ? static_cast<box_state*>(GetPropW(box, state_property)) : nullptr;
  return s != nullptr ? s->problem : std::wstring();
}

}  // namespace aview
