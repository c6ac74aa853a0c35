/*
 * Each remember call goes through touch for the name and sets one field of its record, leaving the
 * other fields as they were; entries and load carry the whole list out and back in.
 */
#include "aview/core/view_memory.h"

namespace aview {

const remembered* view_memory::find(const std::string& name) {
  return names_.find(name);
}

void view_memory::remember_view(const std::string& name, const std::string& view) {
  names_.touch(name).view = view;
}

void view_memory::remember_place(const std::string& name, const window_place& place) {
  names_.touch(name).place = place;
}

void view_memory::remember_options(const std::string& name,
                                   const std::map<std::string, std::string>& options) {
  names_.touch(name).options = options;
}

std::vector<named_settings> view_memory::entries() const {
  std::vector<named_settings> all;
  all.reserve(names_.entries().size());
  for (const auto& [name, settings] : names_.entries()) all.push_back({name, settings});
  return all;
}

void view_memory::load(const std::vector<named_settings>& entries) {
  // Each below the names already known, in the given order, so that the order is kept.
  for (const named_settings& e : entries) {
    // Stops once full, so later entries, the least recently used in most-recent-first input, are
    // dropped; empty names are skipped and take no room.
    if (names_.full()) break;
    if (!e.name.empty()) names_.add_oldest(e.name, e.settings);
  }
}

}  // namespace aview
