#include "aview/frame/frame_actions.h"

#include "aview/frame/frame_state.h"
#include "aview/win32/text.h"

namespace aview {

command_state always_enabled(const frame_state&, command_id) {
  return {true, false};
}

command_state state_in_views(const frame_state& frame, command_id command) {
  command_state state = frame.shown().state(command);
  if (state.enabled) return state;
  for (const auto& other : frame.views)
    state.checked = state.checked || other->state(command).checked;
  return state;
}

command_state selected_view(const frame_state& frame, command_id command) {
  return {true, frame.registrations[frame.current].select == command};
}

void copy_shown(frame_state& frame, command_id) {
  frame.shown().copy(frame.window);
}

bool save_as(frame_state& frame, file_kind kind, const std::wstring& path) {
  if (frame.shown().save_kind() == kind) return frame.shown().save(path);
  for (std::size_t i = 0; i < frame.views.size(); ++i) {
    if (frame.views[i]->save_kind() != kind) continue;
    freshen(frame, i);  // drawn while hidden: with the latest data
    return frame.views[i]->save(path);
  }
  return false;
}

void save_shown(frame_state& frame, command_id) {
  std::wstring name = from_code_page(frame.source->data().name);
  for (wchar_t& c : name)
    if (wcschr(L"\\/:*?\"<>|", c) != nullptr || c < 32) c = L'_';
  if (name.empty()) name = L"array";
  file_kind kind = frame.shown().save_kind();
  std::wstring path;
  if (!ask_save_path(frame.window, name, path, kind)) return;
  if (!save_as(frame, kind, path))
    MessageBoxW(frame.window, (L"Could not write " + path).c_str(), L"Array viewer",
                MB_OK | MB_ICONWARNING);
}

void close_frame(frame_state& frame, command_id) {
  DestroyWindow(frame.window);
}

void run_in_view(frame_state& frame, command_id command) {
  if (!frame.shown().run(command)) return;
  update_status(frame);
  update_commands(frame);
}

void select_view(frame_state& frame, command_id command) {
  for (std::size_t i = 0; i < frame.registrations.size(); ++i)
    if (frame.registrations[i].select == command) switch_view(frame, i);
}

void show_help(frame_state& frame, command_id) {
  std::wstring text = L"Keyboard shortcuts\n\n";
  for (const command_row& row : frame.commands) {
    text += keys_text(row);
    text += L"  \u2014  ";
    text += row.help;
    text += L"\n";
  }
  text +=
      L"\nIn the plot: the wheel zooms around the cursor, dragging zooms to a rectangle, "
      L"dragging with the right button pans, a double-click fits. The arrow keys pan the plot "
      L"or scroll the table; Page Up and Page Down scroll the table by a page.";
  MessageBoxW(frame.window, text.c_str(), L"Array viewer help", MB_OK | MB_ICONINFORMATION);
}

}  // namespace aview
