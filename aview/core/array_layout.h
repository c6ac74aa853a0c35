// Reading a described array out of its block: the checks that keep every read inside the
// block, and the copy into (and comparison with) the viewer's snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aview/aview.h"
#include "aview/core/array_snapshot.h"

namespace aview {

// Where each element lies: byte offset of element (r, c), 0-based, from the block start is
// first + r * row_stride + c * column_stride.
struct array_layout {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t row_lower = 1;
  int32_t column_lower = 1;
  int64_t first = 0;
  int64_t row_stride = 0;
  int64_t column_stride = 0;
};

// Checks the descriptor against a block of `block_size` bytes at its base (0: not a block
// of ours) and returns AGL_STATUS_OK with `layout` filled, or the refusal's status. Rank 1
// is shown as a single row. An array with more elements than its block holds is refused.
int32_t check_layout(const agl_descriptor& descriptor, std::size_t block_size,
                     array_layout& layout);

// Copies the elements into the snapshot's shape and values (the name is left alone).
void read_array(uintptr_t base, const array_layout& layout, array_snapshot& snapshot);

// True when the block holds exactly the snapshot's bits in the same shape.
bool same_contents(uintptr_t base, const array_layout& layout, const array_snapshot& snapshot);

}  // namespace aview
