// A status line's text: its values first, then notes and hints the line may drop whole, the
// last first, where it is too narrow for them all. Each droppable piece starts with a mark
// that the line never draws and never gives back as its text; only the line knows its width
// and font, so only it decides what is dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace aview {

inline constexpr wchar_t status_drop_mark = L'\x1f';

// `piece` after `text` as one the line may drop, after the usual gap when words come before.
void add_droppable(std::wstring& text, std::wstring_view piece);

// `piece` as the first droppable piece of `text`: after its values, before the pieces there.
std::wstring with_droppable_after_values(std::wstring_view text, std::wstring_view piece);

// What the text says, without the marks.
std::wstring status_words(std::wstring_view text);

struct status_fit {
  std::wstring shown;       // the values and the droppable pieces kept, without the marks
  bool values_cut = false;  // even the values alone are wider than the room: cut short
};

// The values and as many droppable pieces, from the first, as fit in `room`, as `width`
// measures a shown text.
status_fit fit_status(std::wstring_view text, int room,
                      const std::function<int(std::wstring_view)>& width);

}  // namespace aview
