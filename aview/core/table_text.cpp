// The table as text, for the clipboard and CSV files, written in blocks.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "aview/core/number_format.h"

namespace aview {

namespace {

// Room for a line's start, an index, or a value at any digits ("-1.2345678901234567e-308",
// "nan", the widest int64) with its separator.
constexpr std::size_t widest_field = 48;

// Collects text into one block and hands it on when the next field might not fit.
class block_writer {
 public:
  block_writer(const std::function<bool(std::string_view)>& out, std::size_t block_bytes)
      : out_(out), block_(block_bytes + widest_field, '\0') {}

  bool make_room() {
    if (used_ + widest_field <= block_.size()) return true;
    return flush();
  }
  bool flush() {
    if (used_ == 0) return true;
    const bool taken = out_(std::string_view(block_.data(), used_));
    used_ = 0;
    return taken;
  }
  void put(char c) { block_[used_++] = c; }
  void put(std::string_view text) {
    text.copy(block_.data() + used_, text.size());
    used_ += text.size();
  }
  void put_index(int64_t index) {
    char* const start = block_.data() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(start, start + 24, index).ptr - start);
  }
  // As format_value writes it.
  void put_value(double value, int digits) {
    if (value != value) return put("nan");
    char* const start = block_.data() + used_;
    const auto result =
        std::to_chars(start, start + widest_field - 1, value, std::chars_format::general, digits);
    used_ += static_cast<std::size_t>(result.ptr - start);
  }

 private:
  const std::function<bool(std::string_view)>& out_;
  std::string block_;
  std::size_t used_ = 0;
};

}  // namespace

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
  block_writer block(out, block_bytes);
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
