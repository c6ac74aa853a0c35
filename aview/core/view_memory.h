// What the viewer remembers per array name within the process: the last view and where
// the window was, so that a user sets them once. Bounded: the least recently used names go
// first, and a name counts by its first name_bytes bytes.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aview/core/recent_names.h"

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
  // The views' own settings ("table.digits" = "17", "vector.formula" = "1/(1+x^2)"); see
  // views/view.h.
  std::map<std::string, std::string> options;
};

struct named_settings {
  std::string name;
  remembered settings;
};

class view_memory {
 public:
  static constexpr std::size_t max_names = 256;
  static constexpr std::size_t name_bytes = 256;

  // nullptr when nothing is known for the name; a find counts as a use. The pointer holds
  // until the next remember of another name.
  const remembered* find(const std::string& name);
  void remember_view(const std::string& name, const std::string& view);
  void remember_place(const std::string& name, const window_place& place);
  void remember_options(const std::string& name, const std::map<std::string, std::string>& options);

  // Everything known, most recently used first, for keeping across starts ...
  std::vector<named_settings> entries() const;
  // ... and taken back (most recently used first) under what is known already; names
  // beyond max_names are dropped.
  void load(const std::vector<named_settings>& entries);

 private:
  recent_names<remembered> names_{max_names, name_bytes};
};

}  // namespace aview
