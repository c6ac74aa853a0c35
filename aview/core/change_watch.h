// The watch's look for changes. An array of up to one slice is compared whole at every look;
// a larger one a slice per look, the slices in turn, so that one look costs about the same
// at any size and every change is seen within looks_per_pass() looks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aview/core/array_layout.h"
#include "aview/core/array_snapshot.h"

namespace aview {

class change_watch {
 public:
  // Elements compared per look: 2 MiB of doubles.
  static constexpr std::size_t slice_elements = std::size_t{1} << 18;

  explicit change_watch(std::size_t slice = slice_elements) : slice_(slice) {}

  // True when the shape differs or the elements of this look's slice differ in any bit from
  // the snapshot's; then the caller takes the whole array anew. The next look moves on.
  bool changed(uintptr_t base, const array_layout& layout, const array_snapshot& snapshot);
  // Looks it takes to compare every element once.
  std::size_t looks_per_pass(const array_snapshot& snapshot) const;

 private:
  std::size_t slice_;
  std::size_t next_ = 0;  // first element of the next look's slice
};

}  // namespace aview
