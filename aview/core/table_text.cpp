// The table as text, for the clipboard and CSV files, written in blocks.
#include <algorithm>
#include <cstdint>
#include <string>

#include "aview/core/number_format.h"
#include "aview/core/text_blocks.h"

namespace aview {

bool write_table_text(const array_snapshot& snapshot, char separator, int digits, bool transposed,
                      const std::function<bool(std::string_view)>& out, std::size_t block_bytes) {
  // No elements: no lines either, however many rows an empty row would make.
  if (snapshot.rows == 0 || snapshot.columns == 0) return true;
  // Lines follow `outer`, fields `inner`: rows and columns, or the other way round.
  const int32_t outer = transposed ? snapshot.columns : snapshot.rows;
  const int32_t inner = transposed ? snapshot.rows : snapshot.columns;
  const int64_t outer_lower = transposed ? snapshot.column_lower : snapshot.row_lower;
  const int64_t inner_lower = transposed ? snapshot.row_lower : snapshot.column_lower;
  const std::string_view outer_word = transposed ? "column" : "row";
  const std::string_view inner_word = transposed ? "row " : "column ";
  text_blocks block(out, block_bytes);
  block.put(outer_word);
  for (int32_t i = 0; i < inner; ++i) {
    if (!block.make_room()) return false;
    block.put(separator);
    block.put(inner_word);
    block.put_index(inner_lower + i);
  }
  block.put("\r\n");
  for (int32_t o = 0; o < outer; ++o) {
    if (!block.make_room()) return false;
    block.put_index(outer_lower + o);
    for (int32_t i = 0; i < inner; ++i) {
      if (!block.make_room()) return false;
      block.put(separator);
      block.put_value(transposed ? snapshot.at(i, o) : snapshot.at(o, i), digits);
    }
    block.put("\r\n");
  }
  return block.flush();
}

std::size_t least_table_text_bytes(const array_snapshot& snapshot) {
  if (snapshot.rows == 0 || snapshot.columns == 0) return 0;
  // A separator and a digit per value, an index and a line end per line; counted in 64 bits,
  // which two int32 extents cannot overflow, then held to what a size_t can say.
  const auto rows = static_cast<uint64_t>(snapshot.rows);
  const auto columns = static_cast<uint64_t>(snapshot.columns);
  const uint64_t bytes = 2 * rows * columns + 3 * (std::min(rows, columns) + 1);
  return static_cast<std::size_t>(std::min<uint64_t>(bytes, SIZE_MAX));
}

std::string table_text(const array_snapshot& snapshot, char separator, int digits,
                       bool transposed) {
  std::string text;
  write_table_text(snapshot, separator, digits, transposed, [&](std::string_view block) {
    text += block;
    return true;
  });
  return text;
}

}  // namespace aview
