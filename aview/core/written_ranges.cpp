#include "aview/core/written_ranges.h"

#include <algorithm>
#include <cstring>

namespace aview {

namespace {

// More than this many separate ranges, or elements, and the record starts again with the
// last change: a view far behind is better off taking everything, and a view told of each
// change follows the last one alone, not again all it followed before (a large write taken a
// piece a look would otherwise cost each look more than the piece).
constexpr std::size_t max_written_ranges = 256;
constexpr std::size_t max_written_elements = std::size_t{1} << 21;

// Ranges with `begin` and `end` (end exclusive): `more` merged into `into`, both ascending,
// the result ascending with ranges that meet made one and empty ones dropped.
template <class range>
void merge_ranges(std::vector<range>& into, const std::vector<range>& more) {
  if (more.empty()) return;
  const auto old = static_cast<std::ptrdiff_t>(into.size());
  into.insert(into.end(), more.begin(), more.end());
  std::inplace_merge(into.begin(), into.begin() + old, into.end(),
                     [](const range& a, const range& b) { return a.begin < b.begin; });
  std::size_t kept = 0;
  for (const range& r : into) {
    if (r.begin >= r.end) continue;
    if (kept > 0 && r.begin <= into[kept - 1].end)
      into[kept - 1].end = std::max(into[kept - 1].end, r.end);
    else
      into[kept++] = r;
  }
  into.resize(kept);
}

}  // namespace

void add_ranges(std::vector<byte_range>& into, const std::vector<byte_range>& more) {
  merge_ranges(into, more);
}

void take_piece(std::vector<byte_range>& rest, std::size_t& from, std::size_t bytes,
                std::vector<byte_range>& piece) {
  piece.clear();
  if (rest.empty() || bytes == 0) return;
  auto next =
      std::find_if(rest.begin(), rest.end(), [&](const byte_range& r) { return r.end > from; });
  if (next == rest.end()) next = rest.begin(), from = 0;
  std::vector<byte_range> kept(rest.begin(), next);
  kept.reserve(rest.size() + 1);
  std::size_t left = bytes;
  for (; next != rest.end() && left > 0; ++next) {
    byte_range r = *next;
    if (r.begin < from) {  // the last piece ended inside this range
      kept.push_back({r.begin, from});
      r.begin = from;
    }
    const std::size_t taken = std::min(left, r.end - r.begin);
    piece.push_back({r.begin, r.begin + taken});
    left -= taken;
    from = r.begin + taken;
    if (from < r.end) kept.push_back({from, r.end});
  }
  kept.insert(kept.end(), next, rest.end());
  rest.swap(kept);
}

void note_replaced(array_snapshot& snapshot) {
  ++snapshot.revision;
  snapshot.written_since = snapshot.revision;
  snapshot.written.clear();
}

void note_written(array_snapshot& snapshot, const std::vector<element_range>& changed) {
  const uint64_t before = snapshot.revision++;
  std::vector<element_range>& kept = snapshot.written;
  std::size_t count = 0;
  for (const element_range& r : kept) count += r.end - r.begin;
  for (const element_range& r : changed) count += r.end - r.begin;
  if (kept.size() + changed.size() > max_written_ranges ||
      count > std::min(snapshot.values.size() / 8, max_written_elements)) {
    kept = changed;
    snapshot.written_since = before;
    return;
  }
  // Merged as the pages are: ascending, ranges that meet made one.
  merge_ranges(kept, changed);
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
  std::vector<element_range> changed;
  for (const byte_range& r : written) {
    if (r.end <= first || r.begin >= r.end) continue;
    // Elements that overlap the range at all.
    const std::size_t from = r.begin <= first ? 0 : (r.begin - first) / 8;
    const std::size_t to = std::min(count, (r.end - first + 7) / 8);
    if (from >= to) continue;
    const auto* block = reinterpret_cast<const unsigned char*>(base + first + 8 * from);
    double* kept = snapshot.values.data() + from;
    if (std::memcmp(block, kept, 8 * (to - from)) == 0) continue;
    // Only the elements from the first to the last that differ, for the views.
    std::size_t lo = 0, hi = to - from;
    while (std::memcmp(block + 8 * lo, kept + lo, 8) == 0) ++lo;
    while (std::memcmp(block + 8 * (hi - 1), kept + hi - 1, 8) == 0) --hi;
    std::memcpy(kept + lo, block + 8 * lo, 8 * (hi - lo));
    changed.push_back({from + lo, from + hi});
  }
  if (changed.empty()) return written_result::same;
  note_written(snapshot, changed);
  return written_result::changed;
}

}  // namespace aview
