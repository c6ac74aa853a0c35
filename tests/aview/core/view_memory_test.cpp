// What the viewer remembers per name: bounded in names (least recently used go first) and
// in bytes per name.
#include "aview/core/view_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using aview::view_memory;

std::string name_of(std::size_t i) {
  return "array " + std::to_string(i);
}

TEST(ViewMemory, KeepsTheMostRecentlyUsedNames) {
  view_memory memory;
  const std::size_t extra = 40;
  memory.remember_view(name_of(0), "graph");
  for (std::size_t i = 1; i < view_memory::max_names + extra; ++i) {
    memory.remember_view(name_of(i), "vector");
    // Name 0 is used all along, so it stays.
    if (i % 16 == 0) {
      ASSERT_NE(memory.find(name_of(0)), nullptr) << "at " << i;
    }
  }
  ASSERT_NE(memory.find(name_of(0)), nullptr);
  EXPECT_EQ(memory.find(name_of(0))->view, "graph");
  std::size_t kept = 0;
  for (std::size_t i = 1; i < view_memory::max_names + extra; ++i)
    kept += memory.find(name_of(i)) != nullptr;
  EXPECT_EQ(kept + 1, view_memory::max_names);
  // The oldest unused names went; the newest stayed.
  EXPECT_EQ(memory.find(name_of(1)), nullptr);
  ASSERT_NE(memory.find(name_of(view_memory::max_names + extra - 1)), nullptr);
  EXPECT_EQ(memory.find(name_of(view_memory::max_names + extra - 1))->view, "vector");
}

TEST(ViewMemory, ANameCountsByItsFirstBytes) {
  view_memory memory;
  const std::string head(view_memory::name_bytes, 'n');
  memory.remember_view(head + std::string(100000, 'x'), "graph");
  aview::window_place place{1, 2, 3, 4, false};
  memory.remember_place(head + "y", place);
  const aview::remembered* found = memory.find(head);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->view, "graph");
  ASSERT_TRUE(found->place.has_value());
  EXPECT_EQ(found->place->right, 3);
  EXPECT_EQ(memory.find(head.substr(1)), nullptr) << "a shorter name is another name";
}

}  // namespace
