/*
 * Turns an array descriptor into byte offsets within its block and reads the elements through
 * them. check_layout refuses any descriptor whose elements could fall outside the block, and fills
 * an array_layout. read_array and same_contents trust that layout and check no bounds themselves,
 * so each must get a layout that check_layout accepted for the same block base. Both walk the
 * elements column by column to match the snapshot's order. Where the elements lie packed column
 * after column, they use a single copy or compare instead.
 */
#include "aview/core/array_layout.h"

#include <cstring>

namespace aview {

namespace {

// Smallest and largest of index * stride over index in [lower, lower + extent - 1]; 32-bit
// factors cannot overflow the 64-bit products.
void term_range(int32_t extent, int32_t stride, int32_t lower, int64_t& low, int64_t& high) {
  // Each term is linear in the index, so its extremes lie at the two ends, and a negative stride
  // swaps them: extent 3, stride -8, lower 1 gives a = -8 and b = -24, so low is -24 and high is
  // -8. The only caller passes nonzero extents.
  const int64_t a = static_cast<int64_t>(lower) * stride;
  const int64_t b = (static_cast<int64_t>(lower) + extent - 1) * stride;
  low = a < b ? a : b;
  high = a < b ? b : a;
}

double element(uintptr_t base, const array_layout& layout, int32_t r, int32_t c) {
  const int64_t byte = layout.first + r * layout.row_stride + c * layout.column_stride;
  double value;
  // Copied bytewise because a stride or offset need not be a multiple of 8, and a misaligned
  // double must not be read directly.
  std::memcpy(&value, reinterpret_cast<const void*>(base + static_cast<uintptr_t>(byte)),
              sizeof value);
  return value;
}

}  // namespace

int32_t check_layout(const agl_descriptor& descriptor, std::size_t block_size,
                     array_layout& layout) {
  if (descriptor.base == 0 || block_size == 0) return AGL_STATUS_NO_BLOCK;
  const uint32_t type = (descriptor.flags & AGL_TYPE_MASK) >> AGL_TYPE_SHIFT;
  if (type != AGL_TYPE_REAL8 || descriptor.element_length != 8) return AGL_STATUS_BAD_TYPE;
  if (descriptor.rank != 1 && descriptor.rank != 2) return AGL_STATUS_BAD_SHAPE;

  // Rank 1: one row whose columns run along the only dimension.
  const agl_dimension row_dim = descriptor.rank == 2 ? descriptor.dims[0] : agl_dimension{1, 0, 1};
  const agl_dimension column_dim = descriptor.rank == 2 ? descriptor.dims[1] : descriptor.dims[0];
  if (row_dim.extent < 0 || column_dim.extent < 0) return AGL_STATUS_BAD_SHAPE;

  const int64_t count = static_cast<int64_t>(row_dim.extent) * column_dim.extent;
  // The element count must fit the block's whole doubles: a 20-byte block takes at most 2
  // elements. This says nothing of where they lie; the span check below does.
  if (count > static_cast<int64_t>(block_size / 8)) return AGL_STATUS_BAD_SHAPE;

  layout = {};
  layout.rows = row_dim.extent;
  layout.columns = column_dim.extent;
  layout.row_lower = row_dim.lower_bound;
  layout.column_lower = column_dim.lower_bound;
  layout.row_stride = row_dim.stride;
  layout.column_stride = column_dim.stride;
  // Sums of a 32-bit offset and two products of 32-bit factors stay far inside 64 bits.
  layout.first = static_cast<int64_t>(descriptor.offset) +
                 static_cast<int64_t>(row_dim.lower_bound) * row_dim.stride +
                 static_cast<int64_t>(column_dim.lower_bound) * column_dim.stride;
  // An empty array reads no byte, so its strides and offset go unchecked; the layout is still
  // filled for the shape.
  if (count == 0) return AGL_STATUS_OK;

  int64_t row_low, row_high, column_low, column_high;
  term_range(row_dim.extent, row_dim.stride, row_dim.lower_bound, row_low, row_high);
  term_range(column_dim.extent, column_dim.stride, column_dim.lower_bound, column_low, column_high);
  const int64_t low = descriptor.offset + row_low + column_low;
  // low is the first byte read and high is one past the last, the +8 covering the highest element
  // itself. With offset 0, row terms from 0 to 0 and column terms from 8 to 24, bytes 8 through 31
  // are read, so a 32-byte block passes and a 31-byte one is refused.
  const int64_t high = descriptor.offset + row_high + column_high + 8;
  if (low < 0 || high > static_cast<int64_t>(block_size)) return AGL_STATUS_BAD_SHAPE;
  return AGL_STATUS_OK;
}

void read_array(uintptr_t base, const array_layout& layout, array_snapshot& snapshot) {
  // The values are replaced wholesale, so views redo everything rather than track ranges.
  note_replaced(snapshot);
  snapshot.rows = layout.rows;
  snapshot.columns = layout.columns;
  snapshot.row_lower = layout.row_lower;
  snapshot.column_lower = layout.column_lower;
  // No elements, whatever the other extent: nothing to visit.
  if (layout.rows == 0 || layout.columns == 0) {
    snapshot.values.clear();
    return;
  }
  const std::size_t count =
      static_cast<std::size_t>(layout.rows) * static_cast<std::size_t>(layout.columns);
  // The common layout, columns packed one after the other: one copy of the run.
  if (layout.row_stride == 8 && layout.column_stride == 8 * static_cast<int64_t>(layout.rows)) {
    const uintptr_t start = base + static_cast<uintptr_t>(layout.first);
    if (start % alignof(double) == 0) {
      const auto* first = reinterpret_cast<const double*>(start);
      snapshot.values.assign(first, first + count);
    } else {
      snapshot.values.resize(count);
      std::memcpy(snapshot.values.data(), reinterpret_cast<const void*>(start), count * 8);
    }
    return;
  }
  snapshot.values.resize(count);
  std::size_t k = 0;
  // c outer and r inner keeps k equal to c * rows + r, the snapshot's order.
  for (int32_t c = 0; c < layout.columns; ++c)
    for (int32_t r = 0; r < layout.rows; ++r) snapshot.values[k++] = element(base, layout, r, c);
}

bool same_contents(uintptr_t base, const array_layout& layout, const array_snapshot& snapshot) {
  if (snapshot.rows != layout.rows || snapshot.columns != layout.columns ||
      snapshot.row_lower != layout.row_lower || snapshot.column_lower != layout.column_lower)
    return false;
  if (layout.rows == 0 || layout.columns == 0) return true;
  // The common layout, columns packed one after the other: one compare of the whole run.
  if (layout.row_stride == 8 && layout.column_stride == 8 * static_cast<int64_t>(layout.rows)) {
    // Bitwise, as in the loop below: a NaN matches the same NaN bits, while 0.0 and -0.0 differ.
    return snapshot.values.empty() ||
           std::memcmp(reinterpret_cast<const void*>(base + static_cast<uintptr_t>(layout.first)),
                       snapshot.values.data(), snapshot.values.size() * 8) == 0;
  }
  std::size_t k = 0;
  for (int32_t c = 0; c < layout.columns; ++c)
    for (int32_t r = 0; r < layout.rows; ++r) {
      const double now = element(base, layout, r, c);
      if (std::memcmp(&now, &snapshot.values[k++], sizeof now) != 0) return false;
    }
  return true;
}

}  // namespace aview
