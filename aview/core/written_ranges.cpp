#include "aview/core/written_ranges.h"

#include <algorithm>
#include <cstring>

namespace aview {

void add_ranges(std::vector<byte_range>& into, const std::vector<byte_range>& more) {
  if (more.empty()) return;
  const auto old = static_cast<std::ptrdiff_t>(into.size());
  into.insert(into.end(), more.begin(), more.end());
  std::inplace_merge(into.begin(), into.begin() + old, into.end(),
                     [](const byte_range& a, const byte_range& b) { return a.begin < b.begin; });
  std::size_t kept = 0;
  for (const byte_range& r : into) {
    if (r.begin >= r.end) continue;
    if (kept > 0 && r.begin <= into[kept - 1].end)
      into[kept - 1].end = std::max(into[kept - 1].end, r.end);
    else
      into[kept++] = r;
  }
  into.resize(kept);
}

written_result refresh_written(uintptr_t base, const array_layout& layout, array_snapshot& snapshot,
                               const std::vector<byte_range>& written) {
  if (snapshot.rows != layout.rows || snapshot.columns != layout.columns ||
      snapshot.row_lower != layout.row_lower || snapshot.column_lower != layout.column_lower)
    return written_result::unknown;
  const auto count =
      static_cast<std::size_t>(layout.rows) * static_cast<std::size_t>(layout.columns);
  if (count == 0) return written_result::same;
  const bool packed = layout.column_stride == 8 * static_cast<int64_t>(layout.rows) &&
                      (layout.row_stride == 8 || layout.rows == 1);
  if (!packed || snapshot.values.size() != count || layout.first < 0)
    return written_result::unknown;
  const auto first = static_cast<std::size_t>(layout.first);  // element k at first + 8 k
  bool changed = false;
  for (const byte_range& r : written) {
    if (r.end <= first || r.begin >= r.end) continue;
    // Elements that overlap the range at all.
    const std::size_t from = r.begin <= first ? 0 : (r.begin - first) / 8;
    const std::size_t to = std::min(count, (r.end - first + 7) / 8);
    if (from >= to) continue;
    const auto* block = reinterpret_cast<const unsigned char*>(base + first + 8 * from);
    double* kept = snapshot.values.data() + from;
    const std::size_t bytes = 8 * (to - from);
    if (std::memcmp(block, kept, bytes) == 0) continue;
    std::memcpy(kept, block, bytes);
    changed = true;
  }
  return changed ? written_result::changed : written_result::same;
}

}  // namespace aview
