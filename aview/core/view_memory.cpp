#include "aview/core/view_memory.h"

namespace aview {

const remembered* view_memory::find(const std::string& name) const {
  const auto found = names_.find(name);
  return found == names_.end() ? nullptr : &found->second;
}

void view_memory::remember_view(const std::string& name, const std::string& view) {
  names_[name].view = view;
}

void view_memory::remember_place(const std::string& name, const window_place& place) {
  names_[name].place = place;
}

}  // namespace aview
