// Text made into blocks of about a fixed size and handed on as each fills, so that a file of
// any size is written without its text in memory: the table's CSV and copy, the error CSV.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace aview {

class text_blocks {
 public:
  // Room for a line's start, an index, or a value at any digits ("-1.2345678901234567e-308",
  // "nan", the widest int64) with its separator.
  static constexpr std::size_t widest_field = 48;

  text_blocks(const std::function<bool(std::string_view)>& out, std::size_t block_bytes)
      : out_(out), block_(block_bytes + widest_field, '\0') {}

  // Before each field: hands the block on when the next field might not fit.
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

}  // namespace aview
