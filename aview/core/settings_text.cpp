/*
 * Writes and reads the viewer's remembered settings as text. The text has a header line, then one
 * line per name of space-separated key=value fields: the name as hex, a view key, a place of five
 * integers, plain options under "o." and escaped texts under "t.". format_settings bounds the
 * number of options and texts, the line length and the file size. parse_settings checks the
 * header, strips a byte order mark, and drops overlong, unnamed or repeated lines. It stops at
 * view_memory::max_names entries.
 */
#include "aview/core/settings_text.h"

#include <charconv>
#include <set>

namespace aview {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";
// View keys are at most 32 bytes of lowercase letters, digits and underscores, with no dots.
constexpr std::size_t max_view_key = 32;
// Far beyond any desktop, small enough that widths and heights cannot overflow.
constexpr int max_coordinate = 1 << 20;

// Names are kept as hex so that any byte, NUL and line ends included, survives.
std::string to_hex(std::string_view bytes) {
  // Two lowercase digits per byte, high nibble first: "A\n" becomes "410a".
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += hex_digits[byte >> 4];
    hex += hex_digits[byte & 15];
  }
  return hex;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Only lowercase digits are accepted, the same ones to_hex writes.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool from_hex(std::string_view hex, std::string& bytes) {
  // An empty name, an odd number of digits or more than name_bytes bytes is rejected.
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * view_memory::name_bytes) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_value(hex[i]), low = hex_value(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Dots are allowed only where dots is true, which is the case for option keys but not for values
// or view keys.
bool is_word(std::string_view word, std::size_t max_bytes, bool dots) {
  if (word.empty() || word.size() > max_bytes) return false;
  for (const char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (dots && c == '.')))
      return false;
  return true;
}

bool is_view_key(std::string_view key) {
  return is_word(key, max_view_key, false);
}

// An option's field: "o." then its key; a text's: "t." then its key.
constexpr std::string_view option_prefix = "o.";
constexpr std::string_view text_prefix = "t.";

bool is_plain(char c) {
  // Printable ASCII without the space and '%' stays as it is. The space separates fields and '%'
  // starts an escape.
  return c > ' ' && c <= '~' && c != '%';
}

std::string escape_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (is_plain(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    // For example, a space (byte 0x20) is written as "%20".
    out += '%';
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 15];
  }
  return out;
}

bool unescape_text(std::string_view field, std::string& text) {
  text.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      if (!is_plain(field[i])) return false;
      text += field[i];
      continue;
    }
    // Both hex digits must follow within the field, so "ab%4" is rejected.
    if (i + 2 >= field.size()) return false;
    const int high = hex_value(field[i + 1]), low = hex_value(field[i + 2]);
    if (high < 0 || low < 0) return false;
    text += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // A text that decodes to nothing or to more than max_text_bytes is rejected.
  return !text.empty() && text.size() <= max_text_bytes;
}

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

std::string_view without_mark(std::string_view text) {
  // A UTF-8 byte order mark at the start is skipped.
  if (text.substr(0, byte_order_mark.size()) == byte_order_mark)
    text.remove_prefix(byte_order_mark.size());
  return text;
}

bool read_int(std::string_view& text, int& value, char separator) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // std::from_chars takes a leading '-' but not '+'. Values beyond ±2^20 are refused.
  if (error != std::errc{} || value < -max_coordinate || value > max_coordinate) return false;
  text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
  // A zero separator marks the last number of the field, after which nothing may follow.
  if (separator == 0) return text.empty();
  if (text.empty() || text.front() != separator) return false;
  text.remove_prefix(1);
  return true;
}

bool read_place(std::string_view text, window_place& place) {
  int maximized = 0;
  if (!read_int(text, place.left, ',') || !read_int(text, place.top, ',') ||
      !read_int(text, place.right, ',') || !read_int(text, place.bottom, ',') ||
      !read_int(text, maximized, 0))
    return false;
  // Empty or inverted rectangles are refused, as is a maximized flag other than 0 or 1.
  if (place.right <= place.left || place.bottom <= place.top) return false;
  if (maximized != 0 && maximized != 1) return false;
  place.maximized = maximized == 1;
  return true;
}

// One line into an entry; false when the line names nothing usable.
bool read_line(std::string_view line, named_settings& entry) {
  bool named = false;
  std::size_t words = 0, texts = 0;
  while (!line.empty()) {
    const std::size_t space = line.find(' ');
    const std::string_view field = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    const std::size_t equals = field.find('=');
    // Fields without '=' are skipped, and so are unknown keys.
    if (equals == std::string_view::npos) continue;
    const std::string_view key = field.substr(0, equals), value = field.substr(equals + 1);
    if (key == "name") {
      // A repeated name field sets named to false, so a line with two names is dropped.
      named = !named && from_hex(value, entry.name);
    } else if (key == "view") {
      // An invalid view key is ignored, and a later valid one replaces an earlier one.
      if (is_view_key(value)) entry.settings.view = std::string(value);
    } else if (key == "place") {
      if (window_place place; read_place(value, place)) entry.settings.place = place;
    } else if (key.substr(0, option_prefix.size()) == option_prefix) {
      const std::string_view option = key.substr(option_prefix.size());
      auto& options = entry.settings.options;
      // The first value of a repeated option key wins. words counts only the options accepted.
      if (is_word(option, max_option_bytes, true) && is_word(value, max_option_bytes, false) &&
          words < max_options && options.emplace(option, value).second)
        ++words;
    } else if (key.substr(0, text_prefix.size()) == text_prefix) {
      const std::string_view option = key.substr(text_prefix.size());
      // Texts share the options map with plain options, so a key already set by an "o." field
      // keeps that value. texts counts only the texts accepted.
      if (std::string text; is_word(option, max_option_bytes, true) && texts < max_texts &&
                            unescape_text(value, text) &&
                            entry.settings.options.emplace(option, std::move(text)).second)
        ++texts;
    }
  }
  return named;
}

// The options that are texts, after the rest of the line that `text` ends with, as long as
// the line stays short enough to be read.
void write_texts(const std::map<std::string, std::string>& options, std::string& text) {
  // text always ends in a line end at least after the header, so this finds where the current line
  // began.
  const std::size_t line_start = text.rfind('\n') + 1;
  std::size_t texts = 0;
  for (const auto& [key, value] : options) {
    // Only values that are not plain words go out as texts. Plain words were written as "o."
    // options.
    if (!is_word(key, max_option_bytes, true) || is_word(value, max_option_bytes, false) ||
        value.empty() || value.size() > max_text_bytes)
      continue;
    std::string field(" ");
    field.append(text_prefix).append(key).append("=").append(escape_text(value));
    // A field that would make the line too long for parse_settings is skipped, but later, shorter
    // ones may still fit.
    if (text.size() - line_start + field.size() > settings_line_bytes) continue;
    if (++texts > max_texts) break;
    text += field;
  }
}

}  // namespace

std::string format_settings(const std::vector<named_settings>& entries) {
  std::string text(settings_header);
  text += '\n';
  for (const named_settings& entry : entries) {
    // An entry without a name is not written, because the reader would reject its line.
    if (entry.name.empty()) continue;
    const std::size_t line_start = text.size();
    // The name is cut to name_bytes before encoding, matching the limit from_hex enforces.
    text += "name=" + to_hex(std::string_view(entry.name).substr(0, view_memory::name_bytes));
    if (is_view_key(entry.settings.view)) text += " view=" + entry.settings.view;
    if (const auto& p = entry.settings.place) {
      text += " place=" + std::to_string(p->left) + ',' + std::to_string(p->top) + ',' +
              std::to_string(p->right) + ',' + std::to_string(p->bottom) + ',' +
              (p->maximized ? '1' : '0');
    }
    std::size_t options = 0;
    for (const auto& [key, value] : entry.settings.options) {
      if (!is_word(key, max_option_bytes, true) || !is_word(value, max_option_bytes, false))
        continue;
      // Options go out in key order, so beyond max_options the keys that sort last are lost.
      if (++options > max_options) break;
      text += " ";
      text += option_prefix;
      text += key + "=" + value;
    }
    write_texts(entry.settings.options, text);
    text += '\n';
    // The line that pushes the file past settings_file_bytes is removed whole and writing stops,
    // so the text ends on a complete line.
    if (text.size() > settings_file_bytes) {
      text.resize(line_start);
      break;
    }
  }
  return text;
}

bool is_settings_text(std::string_view text) {
  text = without_mark(text);
  // A NUL anywhere rules the text out.
  if (text.find('\0') != std::string_view::npos) return false;
  std::string_view first = text.substr(0, text.find('\n'));
  // A CR LF line end after the header is accepted.
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  return first == settings_header;
}

std::vector<named_settings> parse_settings(std::string_view text) {
  text = without_mark(text);
  std::vector<named_settings> entries;
  std::set<std::string, std::less<>> seen;
  bool first = true;
  while (!text.empty() && entries.size() < view_memory::max_names) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      // A wrong first line gives no entries at all.
      if (line != settings_header) return {};
      first = false;
      continue;
    }
    // Lines over settings_line_bytes are skipped, the same bound the writer keeps.
    if (line.size() > settings_line_bytes) continue;
    named_settings entry;
    // The first line with a given name wins. Later lines with that name are skipped.
    if (!read_line(line, entry) || !seen.insert(entry.name).second) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace aview
