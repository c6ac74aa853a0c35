/*
 * Turns an array snapshot into delimited text through write_table_text, which hands over one block
 * at a time. copy_table gathers tab-separated blocks into a single string under a byte limit and
 * puts it on the clipboard. table_csv_writer streams comma-separated blocks at full digits to a
 * file sink and reports lines done.
 */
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
  // A lower bound on the text size rejects an oversized table before any text is built.
  if (least_table_text_bytes(data) > max_copied_text_bytes) return too_large();
  std::string text;
  text.reserve(std::min(max_copied_text_bytes, data.values.size() * (digits + 8)));
  const bool fits = write_table_text(data, '\t', digits, transposed, [&](std::string_view block) {
    // Returning false stops the writer, so fits comes back false and nothing reaches the
    // clipboard.
    if (text.size() + block.size() > max_copied_text_bytes) return false;
    text += block;
    return true;
  });
  if (!fits) return too_large();
  if (!copy_text_to_clipboard(owner, text)) return {false, {}};
  return {true, {}};
}

file_writer table_csv_writer(const array_snapshot& data, bool transposed) {
  return [&data, transposed](file_sink& sink, write_progress& progress) {
    // A line per row, or per column, and the header's.
    progress.set_total(static_cast<std::size_t>(transposed ? data.columns : data.rows) + 1);
    std::size_t lines = 0;
    return write_table_text(data, ',', full_digits, transposed, [&](std::string_view block) {
      if (progress.cancelled() || !sink.write(block.data(), block.size())) return false;
      // Progress counts newlines, so it moves by whole lines; the total's extra line is the
      // header.
      lines += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
      progress.done().store(lines, std::memory_order_relaxed);
      return true;
    });
  };
}

}  // namespace aview
