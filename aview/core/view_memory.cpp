#include "aview/core/view_memory.h"

#include <string_view>

namespace aview {

namespace {

std::string_view key_of(const std::string& name) {
  return std::string_view(name).substr(0, view_memory::name_bytes);
}

}  // namespace

const remembered* view_memory::find(const std::string& name) {
  const auto found = names_.find(key_of(name));
  if (found == names_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return &found->second->second;
}

remembered& view_memory::touch(const std::string& name) {
  const std::string_view key = key_of(name);
  if (const auto found = names_.find(key); found != names_.end()) {
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
  }
  if (order_.size() >= max_names) {
    names_.erase(order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(std::string(key), remembered{});
  names_.emplace(order_.front().first, order_.begin());
  return order_.front().second;
}

void view_memory::remember_view(const std::string& name, const std::string& view) {
  touch(name).view = view;
}

void view_memory::remember_place(const std::string& name, const window_place& place) {
  touch(name).place = place;
}

}  // namespace aview
