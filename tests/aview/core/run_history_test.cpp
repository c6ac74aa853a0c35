// Earlier runs per name: newest first, at most eight, labels go with their table, and the
// bounds in names and values.
#include "aview/core/run_history.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using aview::array_snapshot;
using aview::run_history;

array_snapshot table(const std::string& name, double first, int32_t columns = 3) {
  array_snapshot a;
  a.name = name;
  a.rows = 2, a.columns = columns;
  for (int32_t i = 0; i < 2 * columns; ++i) a.values.push_back(first + i);
  return a;
}

TEST(RunHistory, KeepsTheLastEightTablesOfANameNewestFirst) {
  run_history history;
  for (int i = 0; i < 11; ++i) history.keep(table("runs", i), "12:00:" + std::to_string(10 + i));
  history.keep(table("other", 100), "13:00:00");
  const auto runs = history.list("runs");
  ASSERT_EQ(runs->runs.size(), run_history::runs_per_name);
  for (std::size_t k = 0; k < runs->runs.size(); ++k) {
    const double first = 10.0 - static_cast<double>(k);
    EXPECT_EQ(runs->runs[k].table->values.front(), first) << k;
    EXPECT_EQ(runs->runs[k].shown_at, "12:00:" + std::to_string(20 - k)) << k;
    if (k > 0) {
      EXPECT_GT(runs->runs[k - 1].id, runs->runs[k].id);
    }
  }
  ASSERT_EQ(history.list("other")->runs.size(), 1u);
  EXPECT_EQ(history.list("other")->runs[0].table->values.front(), 100);
}

TEST(RunHistory, TheLabelTypedForTheTableOnShowGoesWithIt) {
  run_history history;
  const auto runs = history.list("runs");
  runs->now_label = L"Chebyshev, n = 10";
  history.keep(table("runs", 1), "t1");
  history.keep(table("runs", 2), "t2");
  EXPECT_TRUE(runs->now_label.empty());
  ASSERT_EQ(runs->runs.size(), 2u);
  EXPECT_EQ(runs->runs[0].label, L"");
  EXPECT_EQ(runs->runs[1].label, L"Chebyshev, n = 10");
}

TEST(RunHistory, NothingKeptForAnEmptyNameOrTable) {
  run_history history;
  history.keep(table("", 1), "t");
  EXPECT_EQ(history.list(""), nullptr);
  array_snapshot no_columns = table("runs", 1);
  no_columns.columns = 0, no_columns.values.clear();
  history.keep(no_columns, "t");
  array_snapshot short_values = table("runs", 1);
  short_values.values.pop_back();
  history.keep(short_values, "t");
  EXPECT_TRUE(history.list("runs")->runs.empty());
  EXPECT_EQ(history.values(), 0u);
}

TEST(RunHistory, ClearForgetsOneNameAndChangesItsVersion) {
  run_history history;
  history.keep(table("a", 1), "t");
  history.keep(table("b", 1), "t");
  const auto a = history.list("a");
  const uint64_t before = a->version;
  history.clear("a");
  EXPECT_TRUE(a->runs.empty());
  EXPECT_NE(a->version, before);
  EXPECT_EQ(history.list("b")->runs.size(), 1u);
}

// The colour of each kept run by its id, checked against what it was given when kept.
void expect_colours_kept(const aview::run_list& list, std::map<uint64_t, std::size_t>& given) {
  std::set<std::size_t> in_use;
  for (const aview::earlier_run& run : list.runs) {
    EXPECT_LT(run.colour, aview::run_colours);
    EXPECT_TRUE(in_use.insert(run.colour).second) << "two runs in colour " << run.colour;
    const auto [at, first] = given.emplace(run.id, run.colour);
    if (!first) {
      EXPECT_EQ(run.colour, at->second) << "run " << run.id;
    }
  }
}

TEST(RunHistory, ARunKeepsTheColourItWasGivenWhenKept) {
  run_history history;
  const auto runs = history.list("runs");
  std::map<uint64_t, std::size_t> given;
  for (int i = 0; i < 3; ++i) history.keep(table("runs", i), "t");
  expect_colours_kept(*runs, given);
  EXPECT_EQ(
      (std::vector<std::size_t>{runs->runs[0].colour, runs->runs[1].colour, runs->runs[2].colour}),
      (std::vector<std::size_t>{2, 1, 0}));
  // Three new runs: the first three keep theirs, now three places further back.
  for (int i = 3; i < 6; ++i) {
    history.keep(table("runs", i), "t");
    expect_colours_kept(*runs, given);
  }
  EXPECT_EQ(runs->runs[5].colour, 0u);
  // Past eight the oldest run goes, and its colour is the only one free for the new run.
  for (int i = 6; i < 20; ++i) {
    const std::size_t oldest = runs->runs.back().colour;
    history.keep(table("runs", i), "t");
    expect_colours_kept(*runs, given);
    if (runs->runs.size() == run_history::runs_per_name && i >= 8) {
      EXPECT_EQ(runs->runs.front().colour, oldest) << i;
    }
  }
  // After Clear the next run takes the colour given longest ago, not one just seen.
  const std::size_t newest = runs->runs.front().colour;
  history.clear("runs");
  history.keep(table("runs", 30), "t");
  EXPECT_EQ(runs->runs.front().colour, (newest + 1) % aview::run_colours);
  // Another name has colours of its own.
  history.keep(table("other", 1), "t");
  EXPECT_EQ(history.list("other")->runs.front().colour, 0u);
}

TEST(RunHistory, BoundedInNamesAndInValues) {
  run_history history;
  const auto held = history.list("name 0");
  history.keep(table("name 0", 1), "t");
  for (std::size_t i = 1; i <= run_history::max_names; ++i)
    history.keep(table("name " + std::to_string(i), 1), "t");
  // The least recently used name went; a holder of its list still has it.
  EXPECT_TRUE(history.list("name 0")->runs.empty());
  EXPECT_EQ(held->runs.size(), 1u);

  run_history big;
  const int32_t columns = static_cast<int32_t>(run_history::max_values / 2 / 3);
  for (int i = 0; i < 4; ++i) big.keep(table(i % 2 ? "odd" : "even", i, columns), "t");
  EXPECT_LE(big.values(), run_history::max_values);
  // The oldest went first, whatever its name: the newest three stay.
  EXPECT_EQ(big.list("even")->runs.size(), 1u);
  EXPECT_EQ(big.list("even")->runs[0].table->values.front(), 2);
  EXPECT_EQ(big.list("odd")->runs.size(), 2u);
  big.keep(table("huge", 0, static_cast<int32_t>(run_history::max_values / 2 + 1)), "t");
  EXPECT_TRUE(big.list("huge")->runs.empty());
}

}  // namespace
