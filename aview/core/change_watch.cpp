/*
 * Compares the block with the snapshot one slice per call, with next_ carrying the position from
 * one call to the next. A difference in shape counts as a change at once, without touching the
 * elements.
 */
#include "aview/core/change_watch.h"

#include <cstring>

namespace aview {

namespace {

bool same_bits(const unsigned char* a, const unsigned char* b, std::size_t bytes) {
  return std::memcmp(a, b, bytes) == 0;
}

}  // namespace

bool change_watch::changed(uintptr_t base, const array_layout& layout,
                           const array_snapshot& snapshot) {
  if (snapshot.rows != layout.rows || snapshot.columns != layout.columns ||
      snapshot.row_lower != layout.row_lower || snapshot.column_lower != layout.column_lower)
    return true;
  const std::size_t count = snapshot.values.size();
  if (count == 0) return false;
  // A snapshot that shrank can leave next_ past its end; the slices then start over.
  if (next_ >= count) next_ = 0;
  const std::size_t first = next_;
  // Counting what is left avoids first + slice_ overflowing: with 10 elements and a slice of 4,
  // the looks cover 0-4, 4-8 and 8-10, then start again at 0.
  const std::size_t last = count - first <= slice_ ? count : first + slice_;
  next_ = last;
  const auto rows = static_cast<std::size_t>(layout.rows);
  // The common layout, columns packed one after the other: one compare of the run.
  if (layout.row_stride == 8 && layout.column_stride == 8 * static_cast<int64_t>(layout.rows)) {
    const auto* block =
        reinterpret_cast<const unsigned char*>(base + static_cast<uintptr_t>(layout.first));
    return !same_bits(block + first * 8,
                      reinterpret_cast<const unsigned char*>(snapshot.values.data() + first),
                      (last - first) * 8);
  }
  for (std::size_t k = first; k < last; ++k) {
    // Snapshot order is column by column: with 3 rows, k = 7 is r = 1, c = 2.
    const auto r = static_cast<int64_t>(k % rows), c = static_cast<int64_t>(k / rows);
    const int64_t byte = layout.first + r * layout.row_stride + c * layout.column_stride;
    const auto* element =
        reinterpret_cast<const unsigned char*>(base + static_cast<uintptr_t>(byte));
    if (!same_bits(element, reinterpret_cast<const unsigned char*>(&snapshot.values[k]), 8))
      return true;
  }
  return false;
}

std::size_t change_watch::looks_per_pass(const array_snapshot& snapshot) const {
  const std::size_t count = snapshot.values.size();
  // Rounded up: 10 elements in slices of 4 take 3 looks.
  return count <= slice_ ? 1 : (count + slice_ - 1) / slice_;
}

}  // namespace aview
