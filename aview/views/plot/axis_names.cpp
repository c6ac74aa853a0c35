/*
 * Finds where the x name, y name and title were drawn, tests clicks against those boxes, opens the
 * label box on one, and converts typed names to and from UTF-8 view options. keep_name_boxes fills
 * the cache's name_boxes after each layout, and axis_name_at and edit_name read them, so both
 * answer for the last drawn picture. shown_name prefers the user's typed name and falls back to
 * the data's label.
 */
#include "aview/views/plot/axis_names.h"

#include <algorithm>

#include "aview/core/typed_text.h"
#include "aview/views/plot/plot_compare.h"

namespace aview::plot {

RECT text_box(HDC dc, const render_cache& c, const placed_text& t, int text_h) {
  HFONT font = t.style.face == text_face::title ? c.title.get() : c.text.get();
  int w = 0;
  {
    const selection f(dc, font);
    w = static_cast<int>(text_size(dc, t.text).cx);
  }
  w = std::max(w, 3 * text_h);              // an empty or short name is still there to click
  if (t.style.face == text_face::vertical)  // turned a quarter left about (x, y)
    return {t.x, t.y - w / 2, t.x + text_h, t.y + w / 2};
  // A middle anchor centres the box on x, an end anchor puts its right edge at x, and any other
  // anchor starts it at x. For example, width 60 at x = 100 spans 70..130 when centred.
  const int left = t.style.anchor == text_anchor::middle ? t.x - w / 2
                   : t.style.anchor == text_anchor::end  ? t.x - w
                                                         : t.x;
  return {left, t.y, left + w, t.y + text_h};
}

void keep_name_boxes(HDC dc, const plot_layout& l, render_cache& c) {
  // Every box is cleared first, so an empty plot or a missing title leaves an empty rect that no
  // point lies in.
  for (RECT& r : c.name_boxes) r = {};
  if (l.empty) return;
  c.name_boxes[0] = text_box(dc, c, l.x_title, l.frame.m.text_h);
  c.name_boxes[1] = text_box(dc, c, l.y_title, l.frame.m.text_h);
  if (!l.title.text.empty()) c.name_boxes[2] = text_box(dc, c, l.title, l.frame.m.title_h);
}

int axis_name_at(const plot_window_state& s, POINT p) {
  // The boxes are tested in x, y, title order, and the first one holding the point wins.
  for (int i = 0; i < axis_names; ++i)
    if (PtInRect(&s.cache.name_boxes[i], p)) return i;
  return -1;
}

std::wstring shown_name(const plot_window_state& s, axis_name which) {
  const int i = static_cast<int>(which);
  // A typed name wins; an empty one falls back to the data's label or the window title.
  if (!s.names[i].empty()) return s.names[i];
  switch (which) {
    case axis_name::x:
      return with_minus_signs(s.series.x_label);
    case axis_name::y:
      return with_minus_signs(s.series.y_label);
    case axis_name::title:
      return s.title;
  }
  return {};
}

void edit_name(plot_window_state& s, int which) {
  if (which < 0 || which >= axis_names) return;
  // An edit that is already open is ended before the box moves to this name.
  if (s.label_edit) end_label(s, true);
  s.label_name = which;
  // label_start keeps the text as it was shown when the box opened.
  s.label_start = shown_name(s, static_cast<axis_name>(which));
  open_label_box(s, s.cache.name_boxes[which]);
}

namespace {

constexpr const char* name_keys[axis_names] = {"label.x", "label.y", "title"};

std::string utf8(const std::wstring& w) {
  // The first call, with no buffer, gets the length; the second fills the string. Empty input or a
  // failed conversion gives an empty string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
  return out;
}

std::wstring wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

}  // namespace

void keep_names(const plot_window_state& s, std::map<std::string, std::string>& options) {
  // Only typed names are written. The keys of empty names are not erased from the map.
  for (int i = 0; i < axis_names; ++i)
    if (!s.names[i].empty()) options[name_keys[i]] = utf8(s.names[i]);
}

void take_names(plot_window_state& s, const std::map<std::string, std::string>& options) {
  // All three names are replaced. A missing key clears the name, so the data's name shows again.
  for (int i = 0; i < axis_names; ++i) {
    const auto found = options.find(name_keys[i]);
    // As a box would have taken it: a file may hold anything.
    s.names[i] =
        found == options.end() ? std::wstring() : cut_typed_text(one_line(wide(found->second)));
  }
  // Called once, after all three names are set.
  changed(s);
}

}  // namespace aview::plot
