/*
 * Keeps and restores, under the array's name, the window's place, the view on show and every
 * view's own options. Options travel as one flat map whose keys are the registration key, a dot
 * and the view's own key; view_options builds it and take_view_options splits it back. Recall puts
 * options first, then the place, then the view, and closing keeps place and options.
 */
#include "aview/frame/frame_memory.h"

#include <map>
#include <string>

#include "aview/frame/frame_placement.h"

namespace aview {

namespace {

// The normal position is kept even when maximized, so the size a later restore gives is the one
// remembered.
window_place current_place(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  const RECT& r = placement.rcNormalPosition;
  return {r.left, r.top, r.right, r.bottom, placement.showCmd == SW_SHOWMAXIMIZED};
}

void apply_place(HWND window, const window_place& place) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // Read first so the fields not set below keep the window's own values.
  GetWindowPlacement(window, &placement);
  placement.rcNormalPosition = {place.left, place.top, place.right, place.bottom};
  placement.showCmd = place.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement.flags = 0;
  SetWindowPlacement(window, &placement);
}

// The views' own settings, each view's under its registration key ("table.digits").
std::map<std::string, std::string> view_options(const frame_state& s) {
  std::map<std::string, std::string> all;
  for (std::size_t i = 0; i < s.views.size(); ++i) {
    std::map<std::string, std::string> own;
    s.views[i]->keep_options(own);
    for (const auto& [key, value] : own)
      all[std::string(s.registrations[i].key) + "." + key] = value;
  }
  return all;
}

void take_view_options(frame_state& s, const std::map<std::string, std::string>& all) {
  for (std::size_t i = 0; i < s.views.size(); ++i) {
    const std::string prefix = std::string(s.registrations[i].key) + ".";
    std::map<std::string, std::string> own;
    for (const auto& [key, value] : all)
      if (key.compare(0, prefix.size(), prefix) == 0) own[key.substr(prefix.size())] = value;
    if (!own.empty()) s.views[i]->take_options(own);
  }
}

}  // namespace

bool recall_for_name(frame_state& s) {
  const std::string& name = s.source->data().name;
  if (name.empty()) return false;
  const remembered* memory = s.memory->find(name);
  if (memory == nullptr) return false;
  // Copies: a view switched to below remembers itself, which may move the entry.
  const std::string view = memory->view;
  const bool placed = memory->place.has_value();
  take_view_options(s, memory->options);
  if (placed) apply_place(s.window, reachable(*memory->place));
  // Each registration whose key equals the remembered view is switched to; an unknown key leaves
  // the current view.
  for (std::size_t i = 0; i < s.registrations.size(); ++i)
    if (view == s.registrations[i].key) switch_view(s, i);
  return placed;
}

void remember_view_for_name(const frame_state& s) {
  const std::string& name = s.source->data().name;
  if (!name.empty()) s.memory->remember_view(name, s.registrations[s.current].key);
}

void remember_for_name(const frame_state& s) {
  const std::string& name = s.source->data().name;
  if (name.empty()) return;
  s.memory->remember_place(name, current_place(s.window));
  s.memory->remember_options(name, view_options(s));
}

}  // namespace aview
