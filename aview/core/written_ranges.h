// Looking again at only the parts of a block that were written: the elements of a watched
// array that lie in given byte ranges of its block, compared with the snapshot and taken
// where they differ. The cost is that of the ranges, not of the array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aview/core/array_layout.h"
#include "aview/core/array_snapshot.h"

namespace aview {

struct byte_range {  // from the block's first byte, end exclusive
  std::size_t begin = 0, end = 0;
};

// Adds `more` to `into`: both ascending and not overlapping, and so is the result, ranges
// that meet or overlap made one.
void add_ranges(std::vector<byte_range>& into, const std::vector<byte_range>& more);

// Takes the next piece of `rest` (ascending, not overlapping), at most `bytes` of it, into
// `piece` (ascending): from the first range that ends past `from` on, and where no range
// does, from the start. `from` moves to where the piece ended, so that pieces go round the
// block and a part written again and again does not keep the rest waiting.
void take_piece(std::vector<byte_range>& rest, std::size_t& from, std::size_t bytes,
                std::vector<byte_range>& piece);

enum class written_result {
  same,     // every element in the ranges holds the snapshot's bits
  changed,  // some did not; the snapshot now holds the block's values there
  unknown,  // the layout is not one this can do (nothing compared): compare it all
};

// For an array of the snapshot's shape whose elements follow each other in the block (column
// by column, 8 bytes each). `written` in ascending order, not overlapping.
written_result refresh_written(uintptr_t base, const array_layout& layout, array_snapshot& snapshot,
                               const std::vector<byte_range>& written);

}  // namespace aview
