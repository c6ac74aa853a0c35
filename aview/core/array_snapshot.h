// The viewer's own copy of a watched array: what every view draws, and what the watch
// timer compares with the block to notice a change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aview {

struct element_range {  // positions in array_snapshot::values, end exclusive
  std::size_t begin = 0, end = 0;
};

struct array_snapshot {
  std::string name;            // as given to FAGLNAME, exactly its bytes
  int32_t rows = 0;            // extent of dimension 1
  int32_t columns = 0;         // extent of dimension 2
  int32_t row_lower = 1;       // lower bound of dimension 1
  int32_t column_lower = 1;    // lower bound of dimension 2
  std::vector<double> values;  // column by column: values[c * rows + r], 0-based r and c

  // Which values changed lately, so that a view can redo only those: each change of the
  // values counts one revision, and `written` holds (ascending, merged) every element
  // changed since revision `written_since`. A view last told at an older revision, or at
  // revision 0 (values set by hand), takes everything anew.
  uint64_t revision = 0;
  uint64_t written_since = 0;
  std::vector<element_range> written;

  double at(int32_t r, int32_t c) const {
    return values[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                  static_cast<std::size_t>(r)];
  }
};

// The values were taken anew: no view can tell what changed (written_ranges.cpp).
void note_replaced(array_snapshot& snapshot);
// The elements in `changed` (ascending, not overlapping) took new values.
void note_written(array_snapshot& snapshot, const std::vector<element_range>& changed);

}  // namespace aview
