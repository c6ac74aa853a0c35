#include "aview/views/table/table_export.h"

#include <algorithm>

#include "aview/core/number_format.h"

namespace aview {

namespace {

write_outcome too_large() {
  return {false, L"The table is too large to copy as text; Save writes it as CSV."};
}

}  // namespace

write_outcome copy_table(HWND owner, const array_snapshot& data, int digits, bool transposed) {
  if (least_table_text_bytes(data) > max_copied_text_bytes) return too_large();
  std::string text;
  text.reserve(std::min(max_copied_text_bytes, data.values.size() * (digits + 8)));
  const bool fits = write_table_text(data, '\t', digits, transposed, [&](std::string_view block) {
    if (text.size() + block.size() > max_copied_text_bytes) return false;
    text += block;
    return true;
  });
  if (!fits) return too_large();
  if (!copy_text_to_clipboard(owner, text)) return {false, {}};
  return {true, {}};
}

write_outcome save_table_csv(const std::wstring& path, const array_snapshot& data,
                             bool transposed) {
  return write_file_replacing(path, [&](file_sink& sink) {
    return write_table_text(data, ',', full_digits, transposed, [&](std::string_view block) {
      return sink.write(block.data(), block.size());
    });
  });
}

}  // namespace aview
