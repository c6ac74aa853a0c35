// The viewer's own copy of a watched array: what every view draws, and what the watch
// timer compares with the block to notice a change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aview {

struct array_snapshot {
  std::string name;            // as given to FAGLNAME, exactly its bytes
  int32_t rows = 0;            // extent of dimension 1
  int32_t columns = 0;         // extent of dimension 2
  int32_t row_lower = 1;       // lower bound of dimension 1
  int32_t column_lower = 1;    // lower bound of dimension 2
  std::vector<double> values;  // column by column: values[c * rows + r], 0-based r and c

  double at(int32_t r, int32_t c) const {
    return values[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                  static_cast<std::size_t>(r)];
  }
};

}  // namespace aview
