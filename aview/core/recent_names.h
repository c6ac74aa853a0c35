// Names with a value each, in the order of their last use and at most a given number of
// them: a new name beyond that drops the least recently used. A name counts by its first
// key_bytes bytes. What the viewer remembers per array name and the runs it keeps per name
// are both bounded so.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace aview {

template <class T>
class recent_names {
 public:
  using entry = std::pair<std::string, T>;

  recent_names(std::size_t max_names, std::size_t key_bytes)
      : max_names_(max_names), key_bytes_(key_bytes) {}

  // nullptr for a name not known; a find counts as a use. The pointer holds until the name
  // is dropped.
  T* find(std::string_view name) {
    const auto found = names_.find(key_of(name));
    if (found == names_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
  }
  // The name's value, made if need be, now the most recently used.
  T& touch(std::string_view name) {
    if (T* known = find(name)) return *known;
    if (order_.size() >= max_names_) {
      names_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(std::string(key_of(name)), T{});
    names_.emplace(order_.front().first, order_.begin());
    return order_.front().second;
  }
  // Below every name known, unless the name is known already (false) or there is no room.
  bool add_oldest(std::string_view name, T value) {
    if (full() || names_.find(key_of(name)) != names_.end()) return false;
    order_.emplace_back(std::string(key_of(name)), std::move(value));
    names_.emplace(order_.back().first, std::prev(order_.end()));
    return true;
  }
  bool full() const { return order_.size() >= max_names_; }
  // Most recently used first.
  const std::list<entry>& entries() const { return order_; }

 private:
  std::string_view key_of(std::string_view name) const { return name.substr(0, key_bytes_); }

  std::size_t max_names_;
  std::size_t key_bytes_;
  std::list<entry> order_;
  std::map<std::string, typename std::list<entry>::iterator, std::less<>> names_;
};

}  // namespace aview
