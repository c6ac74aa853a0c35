/*
 * Holds earlier tables per array name in lists reached through a bounded recent_names. keep copies
 * a table to the front of its name's list, trims the list to runs_per_name and gives the new run a
 * colour. It then removes the oldest runs of any name while the total values exceed max_values,
 * and reports every name whose list changed. Colours rest on colour_given, which records the id
 * each colour last went to.
 */
#include "aview/core/run_history.h"

#include <algorithm>

namespace aview {

std::size_t run_list::values() const {
  std::size_t n = 0;
  for (const earlier_run& run : runs) n += run.table->values.size();
  return n;
}

std::size_t run_list::free_colour() const {
  std::array<bool, run_colours> taken{};
  // Index 0 is skipped: that is the run being coloured, which keep has just put at the front.
  for (std::size_t i = 1; i < runs.size(); ++i) taken[runs[i].colour % run_colours] = true;
  std::size_t best = run_colours;
  for (std::size_t k = 0; k < run_colours; ++k)
    if (!taken[k] && (best == run_colours || colour_given[k] < colour_given[best])) best = k;
  // best stays at run_colours only when every colour is taken, and then colour 0 is used.
  return best == run_colours ? 0 : best;
}

std::shared_ptr<run_list> run_history::list(const std::string& name) {
  // The empty name never gets a list, so it uses no room among max_names.
  if (name.empty()) return nullptr;
  std::shared_ptr<run_list>& list = names_.touch(name);
  if (list == nullptr) list = std::make_shared<run_list>();
  return list;
}

std::vector<std::string> run_history::keep(const array_snapshot& table,
                                           const std::string& shown_at) {
  const std::size_t count =
      static_cast<std::size_t>(std::max(table.rows, 0)) * std::max(table.columns, 0);
  const std::shared_ptr<run_list> runs = list(table.name);
  if (runs == nullptr) return {};
  // The typed label is taken and cleared even when the table turns out not to be kept.
  std::wstring label = std::move(runs->now_label);
  runs->now_label.clear();
  // A table that is not kept still reports its name, but its list's version does not change.
  // Negative dimensions count as zero elements.
  if (count == 0 || table.values.size() < count || count > max_values) return {table.name};
  earlier_run run;
  run.id = next_id_++;
  run.table = std::make_shared<const array_snapshot>(table);
  run.shown_at = shown_at;
  run.label = std::move(label);
  runs->runs.push_front(std::move(run));
  if (runs->runs.size() > runs_per_name) runs->runs.resize(runs_per_name);
  // Chosen once the oldest run is gone, so that its colour is free again.
  earlier_run& kept = runs->runs.front();
  kept.colour = runs->free_colour();
  runs->colour_given[kept.colour] = kept.id;
  ++runs->version;
  std::vector<std::string> changed{table.name};
  // The global bound may remove runs of any name, this one included. Those names are added to
  // changed.
  drop_oldest_beyond_limit(changed);
  return changed;
}

void run_history::clear(const std::string& name) {
  std::shared_ptr<run_list>* found = names_.find(name);
  // Clearing an unknown name or an empty list leaves the version unchanged.
  if (found == nullptr || (*found)->runs.empty()) return;
  (*found)->runs.clear();
  ++(*found)->version;
}

std::size_t run_history::values() const {
  std::size_t n = 0;
  for (const auto& [name, list] : names_.entries()) n += list->values();
  return n;
}

void run_history::drop_oldest_beyond_limit(std::vector<std::string>& changed) {
  // Runs get ids in the order they are kept: the smallest id of all is the oldest run.
  while (values() > max_values) {
    const recent_names<std::shared_ptr<run_list>>::entry* oldest = nullptr;
    for (const auto& e : names_.entries())
      if (!e.second->runs.empty() &&
          (oldest == nullptr || e.second->runs.back().id < oldest->second->runs.back().id))
        oldest = &e;
    // The loop ends here once no list has runs left, even if values() were still over the limit.
    if (oldest == nullptr) return;
    // Lists are newest first, so the back is that name's oldest run.
    oldest->second->runs.pop_back();
    ++oldest->second->version;
    if (std::find(changed.begin(), changed.end(), oldest->first) == changed.end())
      changed.push_back(oldest->first);
  }
}

}  // namespace aview
