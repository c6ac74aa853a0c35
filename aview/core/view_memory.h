// What the viewer remembers per array name within the process: the last view and where
// the window was, so that a user sets them once.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace aview {

// A window's restored rectangle (screen coordinates) and whether it was maximised.
struct window_place {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool maximized = false;
};

struct remembered {
  std::string view;  // key of the view last shown (views/registry.h); empty: the first
  std::optional<window_place> place;
};

class view_memory {
 public:
  // nullptr when nothing is known for the name.
  const remembered* find(const std::string& name) const;
  void remember_view(const std::string& name, const std::string& view);
  void remember_place(const std::string& name, const window_place& place);

 private:
  std::map<std::string, remembered> names_;
};

}  // namespace aview
