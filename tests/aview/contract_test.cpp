// The six exports as the program uses them, against the real AView110.dll:
// 1. allocation and release; 2. status codes of refused calls; 3. the watch refresh;
// 4. show, name and the window title; 5. close, and a second cycle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/aview/held_table.h"
#include "tests/support/gui_wait.h"

namespace {

using aview_test::held_table;
using aview_test::only_viewer;
using test_support::pump_until;

TEST(Allocate, ZeroFilledBlockOfAtLeastTheSizeInTheBaseWord) {
  for (int32_t bytes : {16000, 1, 0, 100003}) {
    agl_descriptor d{};
    d.base = 0x1234;  // overwritten either way
    EXPECT_EQ(agl_allocate(bytes, &d, 0), AGL_STATUS_OK) << bytes;
    ASSERT_NE(d.base, 0u) << bytes;
    auto* block = reinterpret_cast<unsigned char*>(d.base);
    for (int32_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], 0) << "byte " << i << " of " << bytes;
    std::memset(block, 0xAB, static_cast<std::size_t>(bytes));  // all of it is writable
    agl_deallocate(block, 2);
  }
}

TEST(Allocate, RefusedAllocationLeavesBaseZero) {
  agl_descriptor d{};
  d.base = 0x1234;
  EXPECT_EQ(agl_allocate(-1, &d, 0), AGL_STATUS_NO_BLOCK);
  EXPECT_EQ(d.base, 0u);
  EXPECT_EQ(agl_allocate(16, nullptr, 0), AGL_STATUS_NO_BLOCK);
}

TEST(Allocate, TheBlockHoldsExactlyTheDescribedTable) {
  // 2 x 1000 fits 16000 bytes; one column more does not, so the viewer refuses it.
  held_table table;
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  FAGLCLOSE(&table.descriptor, &table.status);
  table.descriptor.dims[1].extent = 1001;
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_BAD_SHAPE);
  table.descriptor.dims[1].extent = 1000;
}

TEST(Deallocate, IgnoresAddressesItDidNotHandOut) {
  void* foreign = std::malloc(64);
  std::memset(foreign, 0x5A, 64);
  double on_stack = 1.5;
  agl_deallocate(foreign, 2);
  agl_deallocate(&on_stack, 2);
  agl_deallocate(nullptr, 0);
  EXPECT_EQ(static_cast<unsigned char*>(foreign)[63], 0x5A);
  std::free(foreign);  // still ours: a second free would have crashed
  EXPECT_EQ(on_stack, 1.5);

  agl_descriptor d{};
  ASSERT_EQ(agl_allocate(64, &d, 0), AGL_STATUS_OK);
  void* block = reinterpret_cast<void*>(d.base);
  agl_deallocate(static_cast<char*>(block) + 8, 2);  // inside the block, not its start
  agl_deallocate(block, 2);
  agl_deallocate(block, 2);  // twice: ignored
}

TEST(Deallocate, ReleasedBlockIsNoLongerShown) {
  held_table table;
  const uintptr_t base = table.descriptor.base;
  agl_deallocate(reinterpret_cast<void*>(base), 2);
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_NO_BLOCK);
  table.descriptor.base = 0;
}

struct refusal {
  const char* what;
  void (*change)(agl_descriptor&);
  int32_t expected;
};

const refusal refusals[] = {
    {"no block", [](agl_descriptor& d) { d.base = 0; }, AGL_STATUS_NO_BLOCK},
    {"not a block of ours", [](agl_descriptor& d) { d.base += 8; }, AGL_STATUS_NO_BLOCK},
    {"type code 9", [](agl_descriptor& d) { d.flags = (9u << 24) | 1u; }, AGL_STATUS_BAD_TYPE},
    {"4-byte elements", [](agl_descriptor& d) { d.element_length = 4; }, AGL_STATUS_BAD_TYPE},
    {"rank 3", [](agl_descriptor& d) { d.rank = 3; }, AGL_STATUS_BAD_SHAPE},
    {"extent beyond the block", [](agl_descriptor& d) { d.dims[1].extent = 5000; },
     AGL_STATUS_BAD_SHAPE},
    {"negative offset", [](agl_descriptor& d) { d.offset = -4000; }, AGL_STATUS_BAD_SHAPE},
};

TEST(Status, RefusedWatchWritesItsCodeAndRegistersNothing) {
  for (const refusal& r : refusals) {
    held_table table;
    const agl_descriptor good = table.descriptor;
    r.change(table.descriptor);
    table.status = -99;
    FAGLSTARTWATCH(&table.descriptor, &table.status);
    EXPECT_EQ(table.status, r.expected) << r.what;
    FAGLSHOW(&table.descriptor, &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_UNKNOWN_ARRAY) << r.what << ": show after a refused watch";
    EXPECT_EQ(only_viewer(), nullptr) << r.what;
    table.descriptor = good;
  }
}

TEST(Status, ShowRefusesADescriptorThatWentBad) {
  held_table table;
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  for (const refusal& r : refusals) {
    const agl_descriptor good = table.descriptor;
    r.change(table.descriptor);
    FAGLSHOW(&table.descriptor, &table.status);
    EXPECT_EQ(table.status, r.expected) << r.what;
    EXPECT_EQ(only_viewer(), nullptr) << r.what;
    table.descriptor = good;
  }
}

TEST(Status, UnknownArraysAndBadNames) {
  agl_descriptor never_watched{};
  int32_t status = -99;
  FAGLSHOW(&never_watched, &status);
  EXPECT_EQ(status, AGL_STATUS_UNKNOWN_ARRAY);
  status = -99;
  FAGLNAME(&never_watched, "x", 1, &status);
  EXPECT_EQ(status, AGL_STATUS_UNKNOWN_ARRAY);
  status = -99;
  FAGLCLOSE(&never_watched, &status);
  EXPECT_EQ(status, AGL_STATUS_UNKNOWN_ARRAY);
  status = -99;
  FAGLSTARTWATCH(nullptr, &status);
  EXPECT_EQ(status, AGL_STATUS_UNKNOWN_ARRAY);
  FAGLSHOW(&never_watched, nullptr);  // no status to write: no crash

  held_table table;
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  FAGLNAME(&table.descriptor, "abc", -1, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_BAD_NAME);
  FAGLNAME(&table.descriptor, nullptr, 3, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_BAD_NAME);
  FAGLNAME(&table.descriptor, nullptr, 0, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
}

TEST(Status, SuccessWritesZero) {
  held_table table;
  table.status = 1;  // what the wait dialog leaves in it
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  table.status = 1;
  FAGLSHOW(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  table.status = 1;
  FAGLNAME(&table.descriptor, "t", 1, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  table.status = 1;
  FAGLCLOSE(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
}

TEST(Watch, AChangeInTheBlockShowsInTheOpenWindow) {
  held_table table;
  table.watch_show_name("Watched");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(aview_test::cell_text(viewer, 1, 4), L"2.5");
  const LRESULT refreshes = aview_probe()->refresh_count(viewer);

  table.at(2, 5) = -42.125;
  EXPECT_TRUE(pump_until([&] { return aview_test::cell_text(viewer, 1, 4) == L"-42.125"; }))
      << "expected -42.125, shown " << testing::PrintToString(aview_test::cell_text(viewer, 1, 4));
  EXPECT_EQ(aview_probe()->refresh_count(viewer), refreshes + 1);

  table.at(1, 1000) = 1e300;  // the block's last column: the whole block is watched
  EXPECT_TRUE(pump_until([&] { return aview_test::cell_text(viewer, 0, 999) == L"1e+300"; }))
      << "shown " << testing::PrintToString(aview_test::cell_text(viewer, 0, 999));
}

int watch_ticks;
void CALLBACK count_tick(HWND, UINT, UINT_PTR, DWORD) {
  ++watch_ticks;
}

// A block of many pages: the watch compares the pages written, wherever they lie, one write
// after the other; a page written with the bits it had is no change.
TEST(Watch, WritesOnSinglePagesOfALargeBlockAreSeenAndTheSameBitsAreNot) {
  held_table table(200000);  // 3.2 MB: about 780 pages
  table.watch_show_name("Large");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  LRESULT refreshes = aview_probe()->refresh_count(viewer);
  const struct {
    int32_t row, column;
    double value;
    const wchar_t* shown;
  } writes[] = {
      {2, 100000, -1.5, L"-1.5"},    // a page in the middle
      {1, 200000, 7.25, L"7.25"},    // the last page
      {1, 1, 3, L"3"},               // the first
      {2, 100001, 0.125, L"0.125"},  // the middle page again
  };
  for (const auto& w : writes) {
    table.at(w.row, w.column) = w.value;
    EXPECT_TRUE(pump_until([&] {
      return aview_test::cell_text(viewer, w.row - 1, w.column - 1) == w.shown;
    })) << "expected "
        << testing::PrintToString(std::wstring(w.shown)) << ", shown "
        << testing::PrintToString(aview_test::cell_text(viewer, w.row - 1, w.column - 1));
    EXPECT_EQ(aview_probe()->refresh_count(viewer), ++refreshes);
  }

  volatile double& kept = table.at(2, 150000);
  kept = kept;  // written, unchanged
  watch_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, count_tick);
  EXPECT_TRUE(pump_until([] { return watch_ticks >= 4; }));  // the watch looks every 100 ms
  KillTimer(nullptr, timer);
  EXPECT_EQ(aview_probe()->refresh_count(viewer), refreshes);
  // The watch goes on after a write that changed nothing.
  table.at(2, 150000) = 2;
  EXPECT_TRUE(pump_until([&] { return aview_test::cell_text(viewer, 1, 149999) == L"2"; }));
  EXPECT_EQ(aview_probe()->refresh_count(viewer), refreshes + 1);
}

// FAGLSHOW and a new FAGLSTARTWATCH read what the block holds then, also the pages written
// since the watch last looked, with no tick in between.
TEST(Watch, WritesBetweenTheCallsShowAtTheNextCall) {
  held_table table(200000);
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  table.at(2, 100000) = -1.5;  // a page in the middle
  table.at(1, 200000) = 7.25;  // the last page
  FAGLSHOW(&table.descriptor, &table.status);
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 99999), L"-1.5");
  EXPECT_EQ(aview_test::cell_text(viewer, 0, 199999), L"7.25");
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 99998), L"49999.5");

  const struct {
    bool watch_again;
    int32_t row, column;
    double value;
    const wchar_t* shown;
  } writes[] = {{false, 1, 1, 3, L"3"},
                {true, 2, 100000, 0.125, L"0.125"},
                {true, 2, 150000, -2, L"-2"},
                {false, 1, 200000, 1e300, L"1e+300"}};
  for (const auto& w : writes) {
    table.at(w.row, w.column) = w.value;
    if (w.watch_again) FAGLSTARTWATCH(&table.descriptor, &table.status);
    FAGLSHOW(&table.descriptor, &table.status);
    ASSERT_EQ(table.status, AGL_STATUS_OK);
    EXPECT_EQ(aview_test::cell_text(viewer, w.row - 1, w.column - 1), w.shown);
  }
  // And the watch still sees a write after them.
  table.at(2, 7) = 42;
  EXPECT_TRUE(pump_until([&] { return aview_test::cell_text(viewer, 1, 6) == L"42"; }));
}

// Two descriptors of one block, each with its own window: one window's look at the block's
// written pages must not hide them from the other, whichever looks first and however the
// write reaches them (the watch's tick, or a FAGLSHOW of one of them).
TEST(Watch, TwoWindowsOnOneBlockBothSeeEveryWrite) {
  const struct {
    const char* how;
    int show_first;  // 0, 1: FAGLSHOW of that descriptor right after the write; -1: none
  } cases[] = {{"the tick", -1}, {"a show of the first", 0}, {"a show of the second", 1}};
  for (const auto& c : cases) {
    held_table table(200000);
    agl_descriptor second = table.descriptor;
    agl_descriptor* both[] = {&table.descriptor, &second};
    for (agl_descriptor* d : both) {
      FAGLSTARTWATCH(d, &table.status);
      ASSERT_EQ(table.status, AGL_STATUS_OK) << c.how;
      FAGLSHOW(d, &table.status);
      ASSERT_EQ(table.status, AGL_STATUS_OK) << c.how;
    }
    const std::vector<HWND> viewers = aview_test::viewer_windows();
    ASSERT_EQ(viewers.size(), 2u) << c.how;

    const struct {
      int32_t row, column;
      double value;
      const wchar_t* shown;
    } writes[] = {{2, 100000, -1.5, L"-1.5"}, {1, 200000, 7.25, L"7.25"}, {2, 100000, 3, L"3"}};
    for (const auto& w : writes) {
      table.at(w.row, w.column) = w.value;
      if (c.show_first >= 0) {
        FAGLSHOW(both[c.show_first], &table.status);
        ASSERT_EQ(table.status, AGL_STATUS_OK) << c.how;
      }
      for (HWND viewer : viewers)
        EXPECT_TRUE(pump_until([&] {
          return aview_test::cell_text(viewer, w.row - 1, w.column - 1) == w.shown;
        })) << c.how
            << ": expected " << testing::PrintToString(std::wstring(w.shown)) << ", shown "
            << testing::PrintToString(aview_test::cell_text(viewer, w.row - 1, w.column - 1));
    }
    FAGLCLOSE(&second, &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_OK) << c.how;
  }
}

// A second watch of a block, not shown yet, while the first one's window takes the writes:
// its FAGLSHOW still shows them.
TEST(Watch, AWatchWithoutWindowKeepsTheWritesAnotherWindowOfItsBlockTook) {
  held_table table(200000);
  table.watch_show_name("Shown first");
  HWND first = only_viewer();
  ASSERT_NE(first, nullptr);
  agl_descriptor second = table.descriptor;
  FAGLSTARTWATCH(&second, &table.status);
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  table.at(2, 100000) = -1.5;
  table.at(1, 7) = 4;
  ASSERT_TRUE(pump_until([&] { return aview_test::cell_text(first, 1, 99999) == L"-1.5"; }));
  ASSERT_TRUE(pump_until([&] { return aview_test::cell_text(first, 0, 6) == L"4"; }));
  FAGLSHOW(&second, &table.status);
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  HWND shown = nullptr;
  for (HWND viewer : aview_test::viewer_windows())
    if (viewer != first) shown = viewer;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(aview_test::cell_text(shown, 1, 99999), L"-1.5");
  EXPECT_EQ(aview_test::cell_text(shown, 0, 6), L"4");
  EXPECT_EQ(aview_test::cell_text(shown, 1, 99998), L"49999.5");
  FAGLCLOSE(&second, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
}

TEST(Watch, ABlockReleasedUnderAnOpenWindowIsNotReadAgain) {
  // Not the program's order, but it must not crash the caller: the window keeps what it had.
  held_table table;
  table.watch_show_name("Released early");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  agl_deallocate(reinterpret_cast<void*>(table.descriptor.base), 2);
  const LRESULT refreshes = aview_probe()->refresh_count(viewer);
  // Let the watch timer run a few times.
  static int ticks;
  ticks = 0;
  const UINT_PTR timer =
      SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) CALLBACK { ++ticks; });
  EXPECT_TRUE(pump_until([] { return ticks >= 4; }));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(IsWindow(viewer));
  EXPECT_EQ(aview_probe()->refresh_count(viewer), refreshes);
  EXPECT_EQ(aview_test::cell_text(viewer, 1, 4), L"2.5");
  table.descriptor.base = 0;
}

TEST(Show, OpensAVisibleTopLevelWindowTitledWithExactlyTheName) {
  // Name bytes beyond the length are not part of the name; no terminator is needed.
  const char buffer[] = {'L', 'a', 'g', 'r', 'a', 'n', 'g', 'e', ' ', 'i', 'n', 't', 'e',
                         'r', 'p', 'o', 'l', 'a', 't', 'i', 'o', 'n', 'X', 'Y', 'Z'};
  held_table table;
  FAGLSTARTWATCH(&table.descriptor, &table.status);
  FAGLSHOW(&table.descriptor, &table.status);
  ASSERT_EQ(table.status, AGL_STATUS_OK);
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(IsWindowVisible(viewer));
  EXPECT_EQ(GetAncestor(viewer, GA_ROOT), viewer);
  EXPECT_EQ(GetWindow(viewer, GW_OWNER), nullptr);
  FAGLNAME(&table.descriptor, buffer, 22, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  EXPECT_EQ(aview_test::window_title(viewer), L"Lagrange interpolation - Array viewer");

  FAGLSHOW(&table.descriptor, &table.status);  // again: the same window, to the front
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  EXPECT_EQ(only_viewer(), viewer);
}

TEST(Close, DestroysTheWindowAndForgetsTheArray) {
  for (int cycle = 1; cycle <= 2; ++cycle) {
    held_table table;
    table.at(2, 1) = 100.0 * cycle;
    table.watch_show_name("Lagrange interpolation");
    ASSERT_EQ(table.status, AGL_STATUS_OK) << "cycle " << cycle;
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr) << "cycle " << cycle;
    EXPECT_EQ(aview_test::cell_text(viewer, 1, 0), cycle == 1 ? L"100" : L"200");
    EXPECT_EQ(aview_test::current_view(viewer), aview::view_table)
        << "cycle " << cycle << " opens in Table";
    table.status = 1;
    FAGLCLOSE(&table.descriptor, &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_OK);
    EXPECT_FALSE(IsWindow(viewer)) << "cycle " << cycle;
    EXPECT_EQ(only_viewer(), nullptr);
    FAGLSHOW(&table.descriptor, &table.status);
    EXPECT_EQ(table.status, AGL_STATUS_UNKNOWN_ARRAY) << "the watch ended with the close";
  }
}

TEST(Close, AWindowTheUserClosedReopensOnShow) {
  held_table table;
  table.watch_show_name("Closed by the user");
  HWND viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  SendMessageW(viewer, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(viewer));
  FAGLSHOW(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  viewer = only_viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(aview_test::window_title(viewer), L"Closed by the user - Array viewer");
  FAGLCLOSE(&table.descriptor, &table.status);
  EXPECT_EQ(table.status, AGL_STATUS_OK);
  EXPECT_FALSE(IsWindow(viewer));
}

// Large arrays one after the other, each closed before the next opens: whatever the library
// keeps of a closed one, each window shows its own array, all of it and nothing beyond, and
// follows its writes.
TEST(Close, EachOfLargeArraysOpenedInTurnShowsItsOwnValues) {
  for (const int32_t columns : {100000, 90000, 200000, 150000, 1000}) {
    held_table table(columns);
    for (int32_t j = 1; j <= columns; ++j) table.at(1, j) = -j;
    table.watch_show_name("In turn");
    ASSERT_EQ(table.status, AGL_STATUS_OK) << columns;
    HWND viewer = only_viewer();
    ASSERT_NE(viewer, nullptr) << columns;
    EXPECT_EQ(aview_test::cell_text(viewer, 0, 0), L"-1") << columns;
    EXPECT_EQ(aview_test::cell_text(viewer, 0, columns - 1), std::to_wstring(-columns));
    EXPECT_EQ(aview_test::cell_text(viewer, 1, columns - 1), std::to_wstring(columns / 2));
    EXPECT_EQ(aview_test::cell_text(viewer, 0, columns), L"(no cell)") << columns;
    table.at(2, columns) = 0.25;
    EXPECT_TRUE(pump_until([&] {
      return aview_test::cell_text(viewer, 1, columns - 1) == L"0.25";
    })) << columns;
  }
}

}  // namespace
