#include "aview/core/status_text.h"

#include <algorithm>
#include <vector>

namespace aview {

namespace {

constexpr std::wstring_view gap = L"   ";

std::wstring_view without_trailing_spaces(std::wstring_view text) {
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

}  // namespace

void add_droppable(std::wstring& text, std::wstring_view piece) {
  const bool words_before =
      std::any_of(text.begin(), text.end(), [](wchar_t c) { return c != status_drop_mark; });
  text += status_drop_mark;
  if (words_before) text += gap;
  text += piece;
}

std::wstring with_droppable_after_values(std::wstring_view text, std::wstring_view piece) {
  std::size_t at = text.find(status_drop_mark);
  std::wstring out(text.substr(0, at));
  add_droppable(out, piece);
  // Each piece after starts with its mark, and with a gap where words came before it.
  while (at != std::wstring_view::npos) {
    const std::size_t next = text.find(status_drop_mark, at + 1);
    std::wstring_view p =
        text.substr(at + 1, next == std::wstring_view::npos ? next : next - at - 1);
    if (p.starts_with(gap)) p.remove_prefix(gap.size());
    add_droppable(out, p);
    at = next;
  }
  return out;
}

std::wstring status_words(std::wstring_view text) {
  std::wstring words;
  words.reserve(text.size());
  for (const wchar_t c : text)
    if (c != status_drop_mark) words += c;
  return words;
}

status_fit fit_status(std::wstring_view text, int room,
                      const std::function<int(std::wstring_view)>& width) {
  status_fit fit;
  fit.shown = status_words(text);
  // Where each droppable piece starts in the words.
  std::vector<std::size_t> starts;
  std::size_t marks = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == status_drop_mark) starts.push_back(i - marks++);
  const std::wstring_view words = fit.shown;
  if (width(words) <= room) return fit;
  // Whole pieces from the end; the gap before a dropped piece goes with it.
  for (std::size_t kept = starts.size(); kept-- > 0;) {
    const std::wstring_view head = without_trailing_spaces(words.substr(0, starts[kept]));
    const bool fits = width(head) <= room;
    if (fits || kept == 0) {
      fit.values_cut = !fits && !head.empty();
      fit.shown = std::wstring(head);
      return fit;
    }
  }
  fit.values_cut = !words.empty();  // nothing to drop: the values alone, cut short
  return fit;
}

}  // namespace aview
