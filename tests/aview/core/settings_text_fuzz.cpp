// libFuzzer target: the settings text as read from a file that anyone may have written. The
// parser keeps its bounds, and what it read, written out and read again, is the same text:
// a save of what was loaded loses nothing and invents nothing. Half the inputs start with
// the header (and a byte-order mark now and then) so that the lines are reached.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "aview/core/settings_text.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && (text[0] & 1) != 0) {
    const bool mark = (text[0] & 2) != 0;
    text = (mark ? "\xef\xbb\xbf" : "") + std::string(aview::settings_header) +
           ((text[0] & 4) != 0 ? "\r\n" : "\n") + text.substr(1);
  }
  const std::vector<aview::named_settings> entries = aview::parse_settings(text);
  check(entries.size() <= aview::view_memory::max_names);
  if (!entries.empty())
    check(aview::is_settings_text(text) || text.find('\0') != std::string::npos);
  for (const aview::named_settings& entry : entries) {
    check(!entry.name.empty() && entry.name.size() <= aview::view_memory::name_bytes);
    // Words and typed texts share the options: each kind has its own bound.
    check(entry.settings.options.size() <= aview::max_options + aview::max_texts);
    if (const auto& place = entry.settings.place)
      check(place->right > place->left && place->bottom > place->top);
  }
  const std::string written = aview::format_settings(entries);
  check(aview::is_settings_text(written));
  const std::vector<aview::named_settings> again = aview::parse_settings(written);
  check(again.size() == entries.size());
  check(aview::format_settings(again) == written);
  return 0;
}
