// The watch's look for changes on arrays larger than a slice: a change of any one element
// is seen within one pass of looks, whatever slice it is in and whatever the look it
// happens at; an unchanged array is never reported; a new shape is seen at the next look.
#include "aview/core/change_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using aview::array_layout;
using aview::array_snapshot;
using aview::change_watch;

constexpr uint32_t real8 = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

struct held_array {
  std::vector<double> storage;
  agl_descriptor d{};
  array_layout layout;
  array_snapshot snapshot;

  // rows x columns, packed column by column or (strided) every other double of the storage.
  held_array(int32_t rows, int32_t columns, bool strided)
      : storage(static_cast<std::size_t>(rows * columns * (strided ? 2 : 1))) {
    for (std::size_t i = 0; i < storage.size(); ++i) storage[i] = 0.5 * static_cast<double>(i);
    const int32_t step = strided ? 16 : 8;
    d.base = reinterpret_cast<uintptr_t>(storage.data());
    d.element_length = 8;
    d.flags = real8;
    d.rank = 2;
    d.dims[0] = {rows, step, 1};
    d.dims[1] = {columns, step * rows, 1};
    d.offset = -(step + step * rows);
    EXPECT_EQ(check_layout(d, storage.size() * 8, layout), AGL_STATUS_OK);
    read_array(d.base, layout, snapshot);
  }
  double& element(std::size_t k) { return storage[k * (layout.row_stride / 8)]; }
};

TEST(ChangeWatch, SeesEveryChangeWithinOnePassAndNothingElse) {
  for (const bool strided : {false, true}) {
    held_array a(3, 7, strided);  // 21 elements, slices of 4: 6 looks per pass
    for (std::size_t start = 0; start < 6; ++start) {
      for (std::size_t k = 0; k < 21; ++k) {
        change_watch watch(4);
        ASSERT_EQ(watch.looks_per_pass(a.snapshot), 6u);
        for (std::size_t look = 0; look < start; ++look)
          EXPECT_FALSE(watch.changed(a.d.base, a.layout, a.snapshot));
        const double kept = a.element(k);
        a.element(k) = -0.0 - kept;  // one bit, also for the element that is 0
        std::size_t looks = 0;
        while (looks < 6 && !watch.changed(a.d.base, a.layout, a.snapshot)) ++looks;
        EXPECT_LT(looks, 6u) << strided << " " << start << " " << k;
        a.element(k) = kept;
      }
    }
  }
}

TEST(ChangeWatch, SmallArraysAreComparedWholeAndNewShapesSeenAtOnce) {
  held_array a(2, 5, false);
  change_watch watch(16);
  EXPECT_EQ(watch.looks_per_pass(a.snapshot), 1u);
  EXPECT_FALSE(watch.changed(a.d.base, a.layout, a.snapshot));
  a.element(9) = 99;
  EXPECT_TRUE(watch.changed(a.d.base, a.layout, a.snapshot));
  a.element(9) = 4.5;
  array_layout wider = a.layout;
  wider.columns = 4;
  EXPECT_TRUE(watch.changed(a.d.base, wider, a.snapshot));
  array_snapshot empty;
  EXPECT_EQ(watch.looks_per_pass(empty), 1u);
}

}  // namespace
