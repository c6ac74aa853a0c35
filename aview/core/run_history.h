// Earlier runs: per array name, copies of the last tables shown under it, kept for the rest
// of the process so that a plot can draw them behind the table on show. Bounded in runs per
// name, in names and in the values of all runs together. One copy for the process: every
// viewer of the name reads the same tables, and what its views derive from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/array_snapshot.h"
#include "aview/core/recent_names.h"

namespace aview {

// The colours a plot draws earlier runs in, as indices into its palette: as many as a name
// keeps runs, so that no two runs of a name share one.
inline constexpr std::size_t run_colours = 8;

// What a view derives from a run's table (a plot's curves with their index), made by the
// first viewer of the name that wants it and read by the others.
struct run_derivation {
  virtual ~run_derivation() = default;
};

struct earlier_run {
  uint64_t id = 0;                              // unique within the process, never reused
  std::shared_ptr<const array_snapshot> table;  // never null
  std::string shown_at;  // when it was shown, as its viewer wrote it ("14:02:11")
  std::wstring label;    // typed by the user; empty: none
  // Below run_colours, chosen when the run is kept and kept with it: of the colours no
  // other run of the name has, the one given least recently.
  std::size_t colour = 0;
  // Per kind of derivation, a number of the view's own; goes with the run.
  mutable std::map<int, std::shared_ptr<const run_derivation>> derived;
};

// The runs kept under one name, newest first, and the label typed for the table on show,
// which goes with it when it is kept.
struct run_list {
  std::deque<earlier_run> runs;
  std::wstring now_label;
  uint64_t version = 0;  // changes whenever runs are added or forgotten
  // The id of the run each colour was last given to; 0: never given.
  std::array<uint64_t, run_colours> colour_given{};

  std::size_t values() const;
  // The colour for a run kept now, besides the runs in the list but the first.
  std::size_t free_colour() const;
};

class run_history {
 public:
  static constexpr std::size_t runs_per_name = run_colours;
  static constexpr std::size_t max_names = 64;
  // Doubles in all runs together (64 MB): the oldest runs of any name go first beyond it.
  static constexpr std::size_t max_values = std::size_t{8} << 20;

  // The list for the name, made if need be, now the most recently used; nullptr for the
  // empty name. A list dropped with its name stays valid for whoever holds it.
  std::shared_ptr<run_list> list(const std::string& name);
  // A copy of the table becomes the newest run under its name, with the label typed for it.
  // A table without elements, or with more than max_values, is not kept. Returns the names
  // whose runs changed: the table's, and those whose oldest went to keep the bound.
  std::vector<std::string> keep(const array_snapshot& table, const std::string& shown_at);
  // Forgets the runs of the name (its label for the table on show stays).
  void clear(const std::string& name);

  std::size_t values() const;

 private:
  // Adds the names whose runs went.
  void drop_oldest_beyond_limit(std::vector<std::string>& changed);

  recent_names<std::shared_ptr<run_list>> names_{max_names, std::string::npos};
  uint64_t next_id_ = 1;
};

}  // namespace aview
