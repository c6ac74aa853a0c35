// The text form in which the viewer keeps what it remembers per name across starts. One
// line per name, most recently used first; fields the reader does not know, or whose values
// are out of range, are skipped, so that a damaged or foreign file gives the defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aview/core/view_memory.h"

namespace aview {

// The first line of every settings text; anything else is not ours and is ignored.
inline constexpr std::string_view settings_header = "aview settings 1";
// Views' options are words of lower-case letters, digits, '_' and (in keys) '.', and few.
inline constexpr std::size_t max_option_bytes = 32;
inline constexpr std::size_t max_options = 32;
// An option whose value is not such a word is a text the user typed (a formula, an axis
// name): any bytes, kept as "t.<key>=" with every byte outside '!'..'~', and '%', written as
// %xx. Readers that know only words skip these fields. A text that would make its line too
// long for settings_line_bytes is not written.
inline constexpr std::size_t max_text_bytes = 1024;
inline constexpr std::size_t max_texts = 8;
// Longer lines are ignored rather than parsed. A line holds every field at its largest (the
// name in hex, the view, the place, every option and every text with each byte as %xx), so
// no text the viewer takes is ever left out.
inline constexpr std::size_t settings_line_bytes = 32768;
static_assert(5 + 2 * view_memory::name_bytes + 6 + 32 + 7 + 5 * 9 +
                  max_options * (4 + 2 * max_option_bytes) +
                  max_texts * (4 + max_option_bytes + 3 * max_text_bytes) <=
              settings_line_bytes);
// The largest settings file read; a larger one is not ours. A text written keeps to it,
// leaving out the least recently used names that would not fit.
inline constexpr std::size_t settings_file_bytes = 1u << 20;

std::string format_settings(const std::vector<named_settings>& entries);
// Whether `text` is a settings text of this version, which a save may replace: the header
// first (after a UTF-8 byte-order mark, as Notepad saves it) and no NUL byte. A line end may
// be LF or CR LF.
bool is_settings_text(std::string_view text);
// At most view_memory::max_names entries, in the text's order; a name given twice counts once
// (its first line).
std::vector<named_settings> parse_settings(std::string_view text);

}  // namespace aview
