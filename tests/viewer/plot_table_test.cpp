// The plot table's hand-off: the six viewer calls and the three dialog operations in order,
// the descriptor's words at every step, and the viewer status from one hand-off to the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/doubles/recording_viewer.h"
#include "viewer/plot_table.h"

namespace {

// The descriptor as the program starts, read before any test runs.
const agl_descriptor at_start = plot_table_descriptor();

// The shape words every held descriptor must carry: 8-byte elements, 2 rows 8 bytes apart, 1000
// columns 16 bytes apart, both dimensions counted from 1; SCOPED_TRACE names the step in any
// failure.
void expect_shape(const agl_descriptor& d, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(d.element_length, 8);
  EXPECT_EQ(d.rank, 2);
  EXPECT_EQ(d.dims[0].extent, 2);
  EXPECT_EQ(d.dims[0].stride, 8);
  EXPECT_EQ(d.dims[0].lower_bound, 1);
  EXPECT_EQ(d.dims[1].extent, 1000);
  EXPECT_EQ(d.dims[1].stride, 16);
  EXPECT_EQ(d.dims[1].lower_bound, 1);
}

// One hand-off with the table filled by a recognisable pattern.
void hand_off() {
  allocate_plot_table();
  // Base 0 after the allocation means there is no block, and the failed-allocation test expects
  // only agl_allocate to be recorded, so filling and showing are skipped.
  if (plot_table_descriptor().base == 0) return;
  for (int32_t j = 1; j <= plot_table_columns; ++j) {
    // Row 1 holds j and row 2 holds -j, so each value tells where it was written: column 3 holds 3
    // and -3.
    plot_element(1, j) = j;
    plot_element(2, j) = -j;
  }
  show_plot_table();
}

// The nine recorded calls of one hand-off in order: the allocation, three viewer calls, the wait
// dialog's init, run and release, then FAGLCLOSE and the deallocation.
const std::vector<std::string> expected_sequence = {
    "agl_allocate", "FAGLSTARTWATCH", "FAGLSHOW",  "FAGLNAME",      "dialog_init",
    "run_modal",    "dialog_release", "FAGLCLOSE", "agl_deallocate"};

class HandOff : public testing::Test {
 protected:
  // Each test starts from an empty call record, so indexes such as calls[0] refer to its own
  // hand-off.
  void SetUp() override { recording::reset(); }
  // Returns the first recorded call of that name. When there is none, the test fails and a blank
  // static call is returned, so the caller's checks run on blank values instead of failing to
  // compile a reference.
  const recording::call& find(const std::string& name) {
    for (const auto& c : recording::calls())
      if (c.name == name) return c;
    ADD_FAILURE() << "no call " << name;
    static recording::call none;
    return none;
  }
};

// at_start was copied during static initialisation, before any test allocated, so it shows the
// untouched descriptor: every word is zero except the rank.
TEST(DescriptorAtStart, IsZeroButTheRank) {
  EXPECT_EQ(at_start.base, 0u);
  EXPECT_EQ(at_start.element_length, 0);
  EXPECT_EQ(at_start.offset, 0);
  EXPECT_EQ(at_start.flags, 0u);
  EXPECT_EQ(at_start.rank, 2);
  for (const agl_dimension& dim : at_start.dims) {
    EXPECT_EQ(dim.extent, 0);
    EXPECT_EQ(dim.stride, 0);
    EXPECT_EQ(dim.lower_bound, 0);
  }
}

TEST_F(HandOff, MakesEveryCallOnceInOrder) {
  hand_off();
  EXPECT_EQ(recording::names(), expected_sequence);
}

TEST_F(HandOff, DescriptorWordsAtEveryStep) {
  hand_off();
  const auto& calls = recording::calls();
  ASSERT_EQ(calls.size(), expected_sequence.size());

  // The descriptor as agl_allocate received it: 16000 bytes for 2 x 1000 doubles, base and offset
  // still 0, and a flags word that lacks the lowest bit set in the 0x0A000001 the viewer calls
  // see.
  const recording::call& allocate = calls[0];
  EXPECT_EQ(allocate.byte_count, 16000);
  EXPECT_EQ(allocate.flags, 0);
  EXPECT_EQ(allocate.words.base, 0u);
  EXPECT_EQ(allocate.words.offset, 0);
  EXPECT_EQ(allocate.words.flags, 0x0A000000u);
  expect_shape(allocate.words, "agl_allocate");

  // Every viewer call gets the same descriptor address, with base at the block and offset -24, so
  // -24 + 1*8 + 1*16 = 0 puts element (1, 1) on the block's first byte.
  const auto block = reinterpret_cast<uintptr_t>(recording::last_block());
  for (const char* name : {"FAGLSTARTWATCH", "FAGLSHOW", "FAGLNAME", "FAGLCLOSE"}) {
    const recording::call& c = find(name);
    SCOPED_TRACE(name);
    EXPECT_EQ(c.descriptor_address, allocate.descriptor_address);
    EXPECT_EQ(c.words.base, block);
    EXPECT_EQ(c.words.offset, -24);
    EXPECT_EQ(c.words.flags, 0x0A000001u);
    expect_shape(c.words, name);
  }
  EXPECT_EQ(find("dialog_init").template_id, 111);

  // The last call frees the same block with 2. Afterwards the descriptor is back to base 0 and
  // offset 0, but it keeps its shape and the flags word without the low bit, ready for the next
  // hand-off.
  const recording::call& release = calls.back();
  EXPECT_EQ(release.block, recording::last_block());
  EXPECT_EQ(release.flags, 2);

  const agl_descriptor& after = plot_table_descriptor();
  EXPECT_EQ(after.base, 0u);
  EXPECT_EQ(after.offset, 0);
  EXPECT_EQ(after.flags, 0x0A000000u);
  expect_shape(after, "after");
}

// Everything but the block address must repeat. The descriptor and the status stay at the same
// addresses, while the block is not compared because each allocation may return another one.
TEST_F(HandOff, SecondHandOffRepeatsTheFirst) {
  hand_off();
  const auto first = recording::calls();
  recording::reset();
  hand_off();
  const auto& second = recording::calls();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(first[i].name);
    EXPECT_EQ(second[i].name, first[i].name);
    EXPECT_EQ(second[i].descriptor_address, first[i].descriptor_address);
    EXPECT_EQ(second[i].status_address, first[i].status_address);
    EXPECT_EQ(second[i].byte_count, first[i].byte_count);
    EXPECT_EQ(second[i].flags, first[i].flags);
    EXPECT_EQ(second[i].words.flags, first[i].words.flags);
    EXPECT_EQ(second[i].words.offset, first[i].words.offset);
  }
  EXPECT_EQ(second[0].flags, 0);  // allocation flags 0 again
}

// The name is passed with its length 22 and no terminating zero, so the recorded bytes are exactly
// the 22 characters.
TEST_F(HandOff, NameIsExactly22BytesWithoutTerminator) {
  hand_off();
  const recording::call& name = find("FAGLNAME");
  EXPECT_EQ(name.length, 22);
  EXPECT_EQ(name.name_bytes, "Lagrange interpolation");
  EXPECT_EQ(name.name_bytes.size(), 22u);
}

// table_at_show holds the 2000 doubles in memory order with rows varying fastest, so index 2 is
// element (1, 2) and the last one is (2, 1000), which holds -1000.
TEST_F(HandOff, ElementsLieColumnByColumnInTheBlock) {
  hand_off();
  const auto& table = recording::table_at_show();
  ASSERT_EQ(table.size(), 2000u);
  EXPECT_EQ(table.front(), 1.0);     // element (1, 1): the block's first double
  EXPECT_EQ(table[1], -1.0);         // (2, 1)
  EXPECT_EQ(table[2], 2.0);          // (1, 2)
  EXPECT_EQ(table.back(), -1000.0);  // element (2, 1000): the block's last double
  EXPECT_EQ(recording::last_block_bytes(), 16000);
}

// Addresses follow base + offset + i*8 + j*16: (2, 1) is 8 bytes in, (1, 2) is 16, and (2, 1000)
// is -24 + 16 + 16000 = 15992, the last double.
TEST_F(HandOff, ElementAddressesFollowTheDescriptor) {
  allocate_plot_table();
  const auto* block = static_cast<const char*>(recording::last_block());
  EXPECT_EQ(reinterpret_cast<const char*>(&plot_element(1, 1)), block);
  EXPECT_EQ(reinterpret_cast<const char*>(&plot_element(2, 1)), block + 8);
  EXPECT_EQ(reinterpret_cast<const char*>(&plot_element(1, 2)), block + 16);
  EXPECT_EQ(reinterpret_cast<const char*>(&plot_element(2, 1000)), block + 16000 - 8);
  show_plot_table();
}

// The words as the viewer reads them from memory while the block is held: the base word
// pointer-sized, then ten 32-bit words, eleven words in all on a 32-bit target.
TEST_F(HandOff, DescriptorWordsInMemory) {
  // On a 32-bit target the descriptor is eleven 4-byte words. With an 8-byte base it is twelve: 8
  // + 40 = 48 bytes.
  EXPECT_EQ(sizeof(agl_descriptor), sizeof(void*) == 4 ? 11u * 4 : 12u * 4);
  allocate_plot_table();
  uint32_t words[sizeof(agl_descriptor) / 4];
  std::memcpy(words, &plot_table_descriptor(), sizeof words);
  uintptr_t base = 0;
  std::memcpy(&base, words, sizeof base);
  EXPECT_EQ(base, reinterpret_cast<uintptr_t>(recording::last_block()));
  // element length, offset, flags, rank, then (extent, stride, lower bound) per dimension
  const uint32_t rest[] = {8, static_cast<uint32_t>(-24), 0x0A000001u, 2, 2, 8, 1, 1000, 16, 1};
  // The number of 32-bit words the base spans (1 or 2), so the check of the remaining words starts
  // after the base on either target.
  constexpr std::size_t first = sizeof(uintptr_t) / 4;
  ASSERT_EQ(std::size(words), first + std::size(rest));
  for (std::size_t k = 0; k < std::size(rest); ++k)
    EXPECT_EQ(words[first + k], rest[k]) << "word " << first + k;
  show_plot_table();
}

TEST_F(HandOff, ViewerStatusCarriesOver) {
  // FAGLCLOSE sees the wait dialog's result; what it leaves reaches the next hand-off.
  recording::settings().modal_result = 1;
  recording::settings().close_status = 7;
  hand_off();
  // FAGLCLOSE receives 1, the value run_modal returned.
  EXPECT_EQ(find("FAGLCLOSE").status, 1);
  recording::reset();
  hand_off();
  // The second hand-off starts from the 7 that the double's FAGLCLOSE left, and the three calls
  // before the dialog keep it.
  EXPECT_EQ(find("FAGLSTARTWATCH").status, 7);
  EXPECT_EQ(find("FAGLSHOW").status, 7);
  EXPECT_EQ(find("FAGLNAME").status, 7);
  EXPECT_EQ(plot_viewer_status(), 1);  // the double left it alone this time
  recording::reset();
  hand_off();
  // The third hand-off starts from 1, the value the second one left, so the status word is never
  // reset between hand-offs.
  EXPECT_EQ(find("FAGLSTARTWATCH").status, 1);
  const recording::call& start = find("FAGLSTARTWATCH");
  // All four viewer calls of a hand-off share one status word.
  for (const char* name : {"FAGLSHOW", "FAGLNAME", "FAGLCLOSE"})
    EXPECT_EQ(find(name).status_address, start.status_address) << name;
}

// Even when run_modal returns -1, release, FAGLCLOSE and the deallocation still run: FAGLCLOSE's
// status holds -1 and the block is given back.
TEST_F(HandOff, WaitDialogThatCannotOpenStillReleases) {
  recording::settings().modal_result = -1;
  hand_off();
  EXPECT_EQ(recording::names(), expected_sequence);
  EXPECT_EQ(find("FAGLCLOSE").status, -1);
  EXPECT_EQ(plot_table_descriptor().base, 0u);
}

// After a failed allocation nothing else runs and the descriptor keeps its idle words. The next
// hand-off goes through in full and allocates with flags 0 again.
TEST_F(HandOff, FailedAllocationLeavesTheDescriptorIdle) {
  recording::settings().fail_allocation = true;
  hand_off();
  EXPECT_EQ(recording::names(), std::vector<std::string>{"agl_allocate"});
  const agl_descriptor& d = plot_table_descriptor();
  EXPECT_EQ(d.base, 0u);
  EXPECT_EQ(d.offset, 0);
  EXPECT_EQ(d.flags, 0x0A000000u);
  recording::reset();
  hand_off();
  EXPECT_EQ(recording::names(), expected_sequence);
  EXPECT_EQ(recording::calls()[0].flags, 0);
}

}  // namespace
