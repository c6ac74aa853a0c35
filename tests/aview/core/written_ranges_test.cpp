// Comparing only written ranges of a block: a change inside them is seen and taken, a write
// of the same bits is no change, elements that straddle a range's edge count as inside, and
// a layout that is not one run of elements is left to the full compare.
#include "aview/core/written_ranges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using aview::array_layout;
using aview::array_snapshot;
using aview::byte_range;
using aview::written_result;

constexpr uint32_t real8 = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;
constexpr std::size_t page = 4096;

// A block of `bytes` holding a 2 x columns table that starts `start` bytes in.
struct block {
  std::vector<unsigned char> bytes;
  agl_descriptor d{};
  array_layout layout;
  array_snapshot snapshot;

  block(int32_t columns, int32_t start) : bytes(static_cast<std::size_t>(16 * columns + start)) {
    d.base = reinterpret_cast<uintptr_t>(bytes.data());
    d.element_length = 8;
    d.flags = real8 | AGL_FLAG_ALLOCATED;
    d.rank = 2;
    d.dims[0] = {2, 8, 1};
    d.dims[1] = {columns, 16, 1};
    d.offset = start - 24;
    EXPECT_EQ(aview::check_layout(d, bytes.size(), layout), AGL_STATUS_OK);
    for (std::size_t k = 0; k < static_cast<std::size_t>(2 * columns); ++k) set(k, 0.5 * k);
    aview::read_array(d.base, layout, snapshot);
  }
  void set(std::size_t k, double v) {
    std::memcpy(bytes.data() + static_cast<std::size_t>(layout.first) + 8 * k, &v, 8);
  }
  std::size_t at(std::size_t k) const { return static_cast<std::size_t>(layout.first) + 8 * k; }
  written_result refresh(const std::vector<byte_range>& written) {
    return aview::refresh_written(d.base, layout, snapshot, written);
  }
  bool same_as_block() const { return aview::same_contents(d.base, layout, snapshot); }
};

TEST(WrittenRanges, SeesAndTakesWhatChangedInsideTheRanges) {
  struct write_case {
    const char* what;
    int32_t start;     // where the table begins in the block
    std::size_t k;     // element written
    bool same_bits;    // written with the bits it had
    byte_range range;  // what the watch reports, from the element's own position
    written_result expected;
  };
  // Ranges are given relative to the element's first byte: {0, 8} is exactly the element.
  const write_case cases[] = {
      {"one page holding the element", 0, 700, false, {0, 8}, written_result::changed},
      {"a write restoring the same value", 0, 700, true, {0, 8}, written_result::same},
      {"the range ends inside the element", 4, 3000, false, {0, 3}, written_result::changed},
      {"the range starts inside the element", 4, 3000, false, {5, 4000}, written_result::changed},
      {"the last element", 0, 2 * 5000 - 1, false, {0, 8}, written_result::changed},
      {"the first element, range from before the table",
       12,
       0,
       false,
       {0, 8},
       written_result::changed},
  };
  for (const write_case& c : cases) {
    block b(5000, c.start);
    const double old = 0.5 * static_cast<double>(c.k);
    b.set(c.k, c.same_bits ? old : -1.25);
    const std::size_t at = b.at(c.k);
    byte_range r{at + c.range.begin, at + c.range.end};
    if (c.k == 0) r.begin = 0;
    EXPECT_EQ(b.refresh({r}), c.expected) << c.what;
    EXPECT_TRUE(b.same_as_block()) << c.what;
  }
}

TEST(WrittenRanges, LooksOnlyAtTheRangesItIsGiven) {
  block b(20000, 0);  // 320 000 bytes: about 78 pages
  b.set(10, 7);       // page 0
  b.set(39000, 8);    // about page 76
  const std::size_t far = b.at(39000) / page * page;
  // Only the first page reported: the far change is not looked at yet.
  EXPECT_EQ(b.refresh({{0, page}}), written_result::changed);
  EXPECT_EQ(b.snapshot.values[10], 7);
  EXPECT_FALSE(b.same_as_block());
  // Both reported, in order: the far one is taken too, the near one is the same now.
  EXPECT_EQ(b.refresh({{0, page}, {far, far + page}}), written_result::changed);
  EXPECT_TRUE(b.same_as_block());
  EXPECT_EQ(b.refresh({{0, page}, {far, far + page}}), written_result::same);
  EXPECT_EQ(b.refresh({}), written_result::same);
}

TEST(WrittenRanges, OtherLayoutsAndShapesAreLeftToTheFullCompare) {
  block b(100, 0);
  array_layout strided = b.layout;
  strided.row_stride = 16, strided.column_stride = 8;  // row by row
  EXPECT_EQ(aview::refresh_written(b.d.base, strided, b.snapshot, {{0, page}}),
            written_result::unknown);
  array_layout other_shape = b.layout;
  other_shape.columns = 99;
  EXPECT_EQ(aview::refresh_written(b.d.base, other_shape, b.snapshot, {{0, page}}),
            written_result::unknown);
}

// Pages written between two looks add to what a window has not taken yet.
TEST(WrittenRanges, AddedRangesStayAscendingAndApartWithMeetingOnesJoined) {
  using ranges = std::vector<byte_range>;
  const struct {
    ranges into, more, expected;
  } cases[] = {
      {{}, {{0, 4096}}, {{0, 4096}}},
      {{{0, 4096}}, {}, {{0, 4096}}},
      {{{8192, 12288}}, {{0, 4096}}, {{0, 4096}, {8192, 12288}}},
      {{{0, 4096}}, {{4096, 8192}}, {{0, 8192}}},                  // they meet
      {{{0, 8192}}, {{4096, 12288}}, {{0, 12288}}},                // they overlap
      {{{4096, 8192}}, {{4096, 8192}}, {{4096, 8192}}},            // the same again
      {{{0, 4096}, {8192, 12288}}, {{4096, 8192}}, {{0, 12288}}},  // one fills a gap
      {{{0, 100}, {200, 300}, {900, 1000}}, {{50, 250}, {950, 1200}}, {{0, 300}, {900, 1200}}},
      {{{10, 20}}, {{0, 100}}, {{0, 100}}},  // one holds the other
      {{{10, 20}}, {{30, 30}}, {{10, 20}}},  // empty: nothing
  };
  for (const auto& c : cases) {
    ranges into = c.into;
    aview::add_ranges(into, c.more);
    ASSERT_EQ(into.size(), c.expected.size());
    for (std::size_t i = 0; i < into.size(); ++i) {
      EXPECT_EQ(into[i].begin, c.expected[i].begin) << i;
      EXPECT_EQ(into[i].end, c.expected[i].end) << i;
    }
  }
}

}  // namespace

// The snapshot keeps which elements changed since which revision, for views that redo only
// those: exactly the elements from the first to the last that differ in a range, merged
// across calls; a write of the same bits is no revision; a full read, or a record grown too
// long, starts it again.
TEST(WrittenRanges, TheSnapshotKeepsTheElementsChangedSinceARevision) {
  using aview::element_range;
  auto ranges = [](const array_snapshot& s) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const element_range& r : s.written) out.emplace_back(r.begin, r.end);
    return out;
  };
  using pairs = std::vector<std::pair<std::size_t, std::size_t>>;
  block b(20000, 0);
  const uint64_t read = b.snapshot.revision;
  EXPECT_GT(read, 0u);
  EXPECT_EQ(b.snapshot.written_since, read);
  EXPECT_TRUE(b.snapshot.written.empty());

  b.set(10, -1), b.set(12, -2);  // one page, element 11 the same between them
  EXPECT_EQ(b.refresh({{0, page}}), written_result::changed);
  EXPECT_EQ(b.snapshot.revision, read + 1);
  EXPECT_EQ(ranges(b.snapshot), (pairs{{10, 13}}));
  b.set(12, -2);
  EXPECT_EQ(b.refresh({{0, page}}), written_result::same);
  EXPECT_EQ(b.snapshot.revision, read + 1);

  b.set(39000, 8);
  b.set(11, 5);
  EXPECT_EQ(b.refresh({{0, page}, {b.at(39000) / page * page, b.at(39000) / page * page + page}}),
            written_result::changed);
  EXPECT_EQ(b.snapshot.revision, read + 2);
  EXPECT_EQ(b.snapshot.written_since, read);
  EXPECT_EQ(ranges(b.snapshot), (pairs{{10, 13}, {39000, 39001}}));

  // Hundreds of separate writes: the record starts again from the last one's revision.
  for (std::size_t k = 1; k <= 300; ++k) {
    b.set(100 * k + 1, -0.5 * static_cast<double>(k));
    const std::size_t at = b.at(100 * k + 1);
    ASSERT_EQ(b.refresh({{at, at + 8}}), written_result::changed);
  }
  EXPECT_EQ(b.snapshot.revision, read + 302);
  EXPECT_GT(b.snapshot.written_since, read);
  EXPECT_LT(b.snapshot.written_since, b.snapshot.revision);
  EXPECT_EQ(b.snapshot.written.back().begin, 30001u);
  EXPECT_LE(b.snapshot.written.size(), 256u);

  aview::read_array(b.d.base, b.layout, b.snapshot);
  EXPECT_EQ(b.snapshot.revision, read + 303);
  EXPECT_EQ(b.snapshot.written_since, b.snapshot.revision);
  EXPECT_TRUE(b.snapshot.written.empty());
}

namespace {

std::size_t bytes_in(const std::vector<byte_range>& ranges) {
  std::size_t bytes = 0;
  for (const byte_range& r : ranges) bytes += r.end - r.begin;
  return bytes;
}

}  // namespace

// A large write is taken a piece a look: no piece larger than asked, the pieces together are
// every byte written, and a part written again between the looks does not keep the rest
// waiting: the pieces go round the block.
TEST(WrittenRanges, PiecesGoRoundTheBlockAndTogetherAreAllThatWasWritten) {
  struct written_case {
    const char* what;
    std::vector<byte_range> ranges;
    std::size_t piece;
  };
  const written_case cases[] = {
      {"one run of 40 pages", {{0, 40 * page}}, 3 * page},
      {"pages apart", {{0, page}, {3 * page, 5 * page}, {9 * page, 10 * page}}, page + 100},
      {"a piece larger than all", {{page, 2 * page}, {7 * page, 8 * page}}, 100 * page},
  };
  for (const written_case& c : cases) {
    std::vector<byte_range> rest = c.ranges, piece, taken;
    std::size_t from = 0;
    int looks = 0;
    while (!rest.empty() && looks < 1000) {
      aview::take_piece(rest, from, c.piece, piece);
      ++looks;
      ASSERT_FALSE(piece.empty()) << c.what;
      EXPECT_LE(bytes_in(piece), c.piece) << c.what;
      for (std::size_t i = 1; i < piece.size(); ++i)
        EXPECT_LE(piece[i - 1].end, piece[i].begin) << c.what << ": ascending";
      aview::add_ranges(taken, piece);
    }
    EXPECT_EQ(bytes_in(taken), bytes_in(c.ranges)) << c.what;
    ASSERT_EQ(taken.size(), c.ranges.size()) << c.what;
    for (std::size_t i = 0; i < taken.size(); ++i) {
      EXPECT_EQ(taken[i].begin, c.ranges[i].begin) << c.what;
      EXPECT_EQ(taken[i].end, c.ranges[i].end) << c.what;
    }
    EXPECT_EQ(looks, static_cast<int>((bytes_in(c.ranges) + c.piece - 1) / c.piece)) << c.what;
  }

  // The first pages are written again before every look: the last ones are still taken.
  std::vector<byte_range> rest = {{0, 16 * page}}, piece;
  std::size_t from = 0;
  bool last_taken = false;
  for (int look = 0; look < 8 && !last_taken; ++look) {
    aview::take_piece(rest, from, 4 * page, piece);
    for (const byte_range& r : piece) last_taken = last_taken || r.end == 16 * page;
    aview::add_ranges(rest, {{0, 2 * page}});
  }
  EXPECT_TRUE(last_taken) << "pages written again and again took every piece";
  // Nothing left: nothing taken, and the next write starts from its beginning.
  rest.clear();
  aview::take_piece(rest, from, page, piece);
  EXPECT_TRUE(piece.empty());
  rest = {{2 * page, 3 * page}};
  from = 10 * page;
  aview::take_piece(rest, from, page, piece);
  ASSERT_EQ(piece.size(), 1u);
  EXPECT_EQ(piece[0].begin, 2 * page);
}
