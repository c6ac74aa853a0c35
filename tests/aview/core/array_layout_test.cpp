// Layout checks and copies: every accepted descriptor reads inside its block, every refused
// one gets its status, and the snapshot is column by column whatever the strides.
#include "aview/core/array_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "aview/core/block_registry.h"

namespace {

using aview::array_layout;
using aview::array_snapshot;

// The element type code is kept in the flag word above AGL_TYPE_SHIFT, so it is shifted before
// other flags are or-ed in.
constexpr uint32_t real8 = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

// The program's 2 x columns table: column-major, lower bounds 1, offset -24.
agl_descriptor table_descriptor(uintptr_t base, int32_t columns) {
  // Offset -24 cancels lower bounds 1: element (1,1) is at -24 + 1*8 + 1*16 = byte 0, and 1000
  // columns of 16 bytes end exactly at byte 16000, the block size the tests allocate.
  agl_descriptor d{};
  d.base = base;
  d.element_length = 8;
  d.offset = -24;
  d.flags = real8 | AGL_FLAG_ALLOCATED;
  d.rank = 2;
  d.dims[0] = {2, 8, 1};
  d.dims[1] = {columns, 16, 1};
  return d;
}

// Each case starts from the table descriptor, changes a field or a few, and names the status
// check_layout must give; what labels the failure message.
struct layout_case {
  const char* what;
  void (*change)(agl_descriptor&);
  int32_t expected;
};

const layout_case layout_cases[] = {
    {"the program's table", [](agl_descriptor&) {}, AGL_STATUS_OK},
    {"base 0", [](agl_descriptor& d) { d.base = 0; }, AGL_STATUS_NO_BLOCK},
    {"type code 9", [](agl_descriptor& d) { d.flags = (9u << 24) | 1u; }, AGL_STATUS_BAD_TYPE},
    {"type code 0", [](agl_descriptor& d) { d.flags = 1u; }, AGL_STATUS_BAD_TYPE},
    {"element length 4", [](agl_descriptor& d) { d.element_length = 4; }, AGL_STATUS_BAD_TYPE},
    {"rank 0", [](agl_descriptor& d) { d.rank = 0; }, AGL_STATUS_BAD_SHAPE},
    {"rank 3", [](agl_descriptor& d) { d.rank = 3; }, AGL_STATUS_BAD_SHAPE},
    {"rank 1 over the first dimension",
     [](agl_descriptor& d) {
       // One dimension of 2000 doubles fills the same 16000 bytes; offset -8 brings lower bound 1
       // back to byte 0.
       d.rank = 1;
       d.dims[0] = {2000, 8, 1};
       d.offset = -8;
     },
     AGL_STATUS_OK},
    {"negative extent", [](agl_descriptor& d) { d.dims[1].extent = -1; }, AGL_STATUS_BAD_SHAPE},
    {"one column past the block", [](agl_descriptor& d) { d.dims[1].extent = 1001; },
     AGL_STATUS_BAD_SHAPE},
    {"offset one element before the block", [](agl_descriptor& d) { d.offset = -32; },
     AGL_STATUS_BAD_SHAPE},
    {"offset one byte into the block", [](agl_descriptor& d) { d.offset = -23; },
     AGL_STATUS_BAD_SHAPE},
    {"lower bounds 0 and -3 with their offset",
     [](agl_descriptor& d) {
       // The offset must follow the bounds: -(0*8 + (-3)*16) = 48, so element (0,-3) is again at
       // byte 0.
       d.dims[0].lower_bound = 0;
       d.dims[1].lower_bound = -3;
       d.offset = 48;
     },
     AGL_STATUS_OK},
    {"lower bounds changed, offset not", [](agl_descriptor& d) { d.dims[1].lower_bound = 0; },
     AGL_STATUS_BAD_SHAPE},
    {"columns in reverse (negative stride)",
     [](agl_descriptor& d) {
       // With stride -16 the first column is stored last: offset 15992 puts (1,1) at 15992 + 8 -
       // 16 = 15984 and column 1000 at 15992 + 8 - 16000 = 0.
       d.dims[1].stride = -16;
       d.offset = 999 * 16 + 16 - 8;
     },
     AGL_STATUS_OK},
    {"stride 0: more elements than the block holds",
     [](agl_descriptor& d) {
       // Every address here is byte 0 or 8, yet 2 x 3000 elements of 8 bytes make 48000 bytes,
       // three times the block, and the case must be refused.
       d.dims[1] = {3000, 0, 1};
       d.offset = -8;
     },
     AGL_STATUS_BAD_SHAPE},
    {"huge bound times huge stride",
     [](agl_descriptor& d) {
       // Lower bound times stride is about 4.6e18, far past 32 bits, and the offset of -24 no
       // longer cancels it.
       d.dims[1] = {1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
     },
     AGL_STATUS_BAD_SHAPE},
    {"huge strides that cancel",
     [](agl_descriptor& d) {
       // Each bound-times-stride product is near 2^62; their sum, 2^63 - 2^32 + 1, still fits in
       // 64 bits but leaves the first element far outside the block.
       d.dims[0] = {1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
       d.dims[1] = {1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
       d.offset = 0;
     },
     AGL_STATUS_BAD_SHAPE},
    {"empty array", [](agl_descriptor& d) { d.dims[1].extent = 0; }, AGL_STATUS_OK},
};

TEST(ArrayLayout, AcceptsWhatFitsTheBlockAndRefusesTheRest) {
  aview::block_registry blocks;
  // 16000 bytes is exactly the 2 x 1000 table, so one more column overflows by 16 bytes.
  void* block = blocks.allocate(16000);
  const auto base = reinterpret_cast<uintptr_t>(block);
  for (const layout_case& c : layout_cases) {
    agl_descriptor d = table_descriptor(base, 1000);
    c.change(d);
    array_layout layout;
    EXPECT_EQ(check_layout(d, blocks.size_of(d.base), layout), c.expected) << c.what;
  }
}

TEST(ArrayLayout, AcceptedLayoutsTouchOnlyTheBlock) {
  // Every element of an accepted layout lies wholly inside the block.
  aview::block_registry blocks;
  const auto base = reinterpret_cast<uintptr_t>(blocks.allocate(16000));
  for (const layout_case& c : layout_cases) {
    agl_descriptor d = table_descriptor(base, 1000);
    c.change(d);
    array_layout layout;
    if (check_layout(d, blocks.size_of(d.base), layout) != AGL_STATUS_OK) continue;
    for (int32_t r = 0; r < layout.rows; ++r)
      for (int32_t col = 0; col < layout.columns; ++col) {
        // Elements are addressed from first by zero-based row and column times the layout's byte
        // strides.
        const int64_t byte = layout.first + r * layout.row_stride + col * layout.column_stride;
        ASSERT_GE(byte, 0) << c.what << " element " << r << "," << col;
        // The element's end must fit too, not only its start.
        ASSERT_LE(byte + 8, 16000) << c.what << " element " << r << "," << col;
      }
  }
}

TEST(ArrayLayout, ReadsColumnByColumnWithBoundsAndStrides) {
  // A 3 x 4 array stored row by row (dimension 1 stride 32), lower bounds 0 and 5.
  std::vector<double> storage(12);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) storage[static_cast<std::size_t>(i * 4 + j)] = 10.0 * i + j;
  agl_descriptor d{};
  d.base = reinterpret_cast<uintptr_t>(storage.data());
  d.element_length = 8;
  d.flags = real8;
  d.rank = 2;
  // Dimension 1 strides 32 bytes, one row of four doubles, and dimension 2 strides 8, so storage
  // is row by row while the snapshot is column by column.
  d.dims[0] = {3, 32, 0};
  d.dims[1] = {4, 8, 5};
  // -(0*32 + 5*8) = -40 puts element (0,5) at byte 0.
  d.offset = -(0 * 32 + 5 * 8);
  array_layout layout;
  ASSERT_EQ(check_layout(d, storage.size() * 8, layout), AGL_STATUS_OK);
  array_snapshot snapshot;
  read_array(d.base, layout, snapshot);
  EXPECT_EQ(snapshot.rows, 3);
  EXPECT_EQ(snapshot.columns, 4);
  EXPECT_EQ(snapshot.row_lower, 0);
  EXPECT_EQ(snapshot.column_lower, 5);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(snapshot.at(i, j), 10.0 * i + j) << i << "," << j;
  EXPECT_TRUE(same_contents(d.base, layout, snapshot));
}

TEST(ArrayLayout, SameContentsComparesBits) {
  // NaN equals itself bit for bit, -0 differs from +0, one changed element is seen in both the
  // packed and the strided path.
  std::vector<double> storage(8, 1.0);
  storage[3] = std::numeric_limits<double>::quiet_NaN();
  storage[5] = 0.0;
  for (int32_t row_stride : {8, 32}) {
    agl_descriptor d{};
    d.base = reinterpret_cast<uintptr_t>(storage.data());
    d.element_length = 8;
    d.flags = real8;
    d.rank = 2;
    // Row stride 8 gives 2 x 4 over all eight doubles; 32 gives one row of two columns over
    // doubles 0 and 1, so only storage[1] lies in both layouts.
    d.dims[0] = {row_stride == 8 ? 2 : 1, row_stride, 1};
    d.dims[1] = {row_stride == 8 ? 4 : 2, row_stride == 8 ? 16 : 8, 1};
    // The offset cancels lower bounds 1 again: -24 for the packed layout, -40 for the other.
    d.offset = -(row_stride + d.dims[1].stride);
    array_layout layout;
    ASSERT_EQ(check_layout(d, storage.size() * 8, layout), AGL_STATUS_OK) << row_stride;
    array_snapshot snapshot;
    read_array(d.base, layout, snapshot);
    EXPECT_TRUE(same_contents(d.base, layout, snapshot)) << row_stride;
    storage[5] = -0.0;
    storage[1] = 2.0;
    EXPECT_FALSE(same_contents(d.base, layout, snapshot)) << row_stride;
    storage[5] = 0.0;
    storage[1] = 1.0;
  }
}

TEST(BlockRegistry, HandsOutZeroedBlocksAndFreesOnlyItsOwn) {
  aview::block_registry blocks;
  auto* block = static_cast<unsigned char*>(blocks.allocate(4096));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
  EXPECT_EQ(blocks.size_of(reinterpret_cast<uintptr_t>(block)), 4096u);
  // size_of knows a block only by its start address; an address inside it gives 0.
  EXPECT_EQ(blocks.size_of(reinterpret_cast<uintptr_t>(block + 8)), 0u) << "inside, not a start";
  double not_ours = 0;
  EXPECT_FALSE(blocks.release(&not_ours));
  EXPECT_FALSE(blocks.release(block + 8));
  EXPECT_TRUE(blocks.release(block));
  EXPECT_FALSE(blocks.release(block)) << "a second release is ignored";
  EXPECT_EQ(blocks.size_of(reinterpret_cast<uintptr_t>(block)), 0u);
}

TEST(ArrayLayout, EmptyArraysWithAHugeOtherExtentHoldNothing) {
  // However large the other extent, no element means no value taken and nothing compared.
  aview::block_registry blocks;
  // Only 16 bytes: a shape with INT32_MAX in one extent would run far past them if any element
  // were read.
  const auto base = reinterpret_cast<uintptr_t>(blocks.allocate(16));
  const struct {
    int32_t rows, columns;
  } shapes[] = {{0, std::numeric_limits<int32_t>::max()}, {std::numeric_limits<int32_t>::max(), 0}};
  for (const auto& shape : shapes) {
    agl_descriptor d = table_descriptor(base, shape.columns);
    d.dims[0].extent = shape.rows;
    array_layout layout;
    ASSERT_EQ(check_layout(d, blocks.size_of(d.base), layout), AGL_STATUS_OK) << shape.rows;
    array_snapshot snapshot;
    // read_array must clear leftovers, so an empty shape leaves values empty.
    snapshot.values.assign(5, 1.0);  // what a former shape left
    read_array(d.base, layout, snapshot);
    EXPECT_EQ(snapshot.rows, shape.rows);
    EXPECT_EQ(snapshot.columns, shape.columns);
    EXPECT_TRUE(snapshot.values.empty()) << shape.rows;
    EXPECT_TRUE(same_contents(d.base, layout, snapshot)) << shape.rows;
    array_snapshot other = snapshot;
    // With no values at all, a different column count must still compare as different.
    other.columns = shape.columns == 0 ? 1 : 0;
    EXPECT_FALSE(same_contents(d.base, layout, other)) << "another shape is a change";
  }
}

}  // namespace
