/*
 * Provides the state and run functions of the command table rows, all working on the frame_state
 * of one viewer window. State functions are asked whenever menus and the toolbar are updated; run
 * functions act through the shown view and then refresh the status and commands themselves. Saving
 * gathers the formats of every view, with the shown view first, and writes through start_save;
 * save_as and start_save_as let code choose a format by label or extension without the dialog.
 */
#include "aview/frame/frame_actions.h"

#include "aview/frame/frame_save.h"
#include "aview/frame/frame_state.h"
#include "aview/frame/help_box.h"
#include "aview/win32/text.h"

namespace aview {

command_state always_enabled(const frame_state&, command_id) {
  return {true, false};
}

command_state state_in_views(const frame_state& frame, command_id command) {
  // An enabled command reports the shown view's own check.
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
  const write_outcome outcome = frame.shown().copy(frame.window);
  // A copy that fails with an empty error leaves the status untouched.
  if (outcome || outcome.error.empty()) return;
  frame.notice = outcome.error;  // why nothing was copied ("too large")
  update_status(frame);
}

std::vector<offered_format> offered_formats(const frame_state& frame) {
  std::vector<offered_format> offered;
  auto offer = [&](std::size_t view) {
    // Each format is taken by move from the list that save_formats returned, so that list is left
    // with moved-from strings.
    for (save_format& format : frame.views[view]->save_formats()) {
      bool known = false;
      for (const offered_format& other : offered)
        known = known ||
                (other.format.label == format.label && other.format.extension == format.extension);
      if (!known) offered.push_back({view, std::move(format)});
    }
  };
  offer(frame.current);
  for (std::size_t i = 0; i < frame.views.size(); ++i)
    if (i != frame.current) offer(i);
  return offered;
}

namespace {

bool save_offered(frame_state& frame, const offered_format& offered, const std::wstring& path,
                  save_teller teller, std::wstring& error, write_outcome* quick = nullptr) {
  // This comes before save, so that the written data is the latest even for a view that is not
  // shown.
  freshen(frame, offered.view);  // a hidden view draws the latest data
  return start_save(frame, path, frame.views[offered.view]->save(offered.format.id), teller, error,
                    quick);
}

}  // namespace

bool start_save_as(frame_state& frame, const std::wstring& format, const std::wstring& path,
                   std::wstring& error, write_outcome* quick) {
  for (const offered_format& offered : offered_formats(frame))
    if (offered.format.label == format ||
        _wcsicmp(offered.format.extension.c_str(), format.c_str()) == 0)
      return save_offered(frame, offered, path, save_teller::caller, error, quick);
  error = L"No view saves " + format + L".";
  return false;
}

write_outcome save_as(frame_state& frame, const std::wstring& format, const std::wstring& path) {
  std::wstring error;
  write_outcome quick;
  if (!start_save_as(frame, format, path, error, &quick)) {
    // A failed start clears any old notice so the status does not describe an earlier save.
    frame.notice.clear();
    update_status(frame);
    return {false, error};
  }
  // If a save is still running, this waits for it through finish_save; otherwise it returns the
  // outcome that start_save left in quick.
  return saving(frame) ? finish_save(frame) : quick;
}

command_state save_enabled(const frame_state& frame, command_id) {
  return {!saving(frame), false};
}

void save_shown(frame_state& frame, command_id) {
  if (saving(frame)) return;  // its shortcut comes here whatever the menu shows
  std::wstring name = from_code_page(frame.source->data().name);
  for (wchar_t& c : name)
    if (wcschr(L"\\/:*?\"<>|", c) != nullptr || c < 32) c = L'_';
  if (name.empty()) name = L"array";
  const std::vector<offered_format> offered = offered_formats(frame);
  std::vector<save_format> formats;
  for (const offered_format& o : offered) formats.push_back(o.format);
  std::size_t chosen = 0;
  std::wstring path;
  const std::wstring folder = frame.save_folder != nullptr ? *frame.save_folder : L"";
  // chosen indexes formats, which was built in the same order as offered, so offered[chosen] is
  // the view and format the user picked.
  if (!ask_save_path(frame.window, name, folder, formats, path, chosen)) return;
  // The folder is remembered as soon as a path is chosen, even if the save then fails to start.
  if (frame.save_folder != nullptr) *frame.save_folder = folder_of(path);
  std::wstring error;
  if (!save_offered(frame, offered[chosen], path, save_teller::box, error)) {
    frame.notice.clear();
    update_status(frame);
    MessageBoxW(frame.window, (L"Could not save " + path + L":\n" + error).c_str(), L"Array viewer",
                MB_OK | MB_ICONWARNING);
  }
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

std::vector<save_format> save_formats_offered(const frame_state& frame) {
  std::vector<save_format> formats;
  for (offered_format& offered : offered_formats(frame))
    formats.push_back(std::move(offered.format));
  return formats;
}

void show_help(frame_state& frame, command_id) {
  show_help_box(frame.window, help_lines(frame.commands, save_formats_offered(frame)),
                frame.font.get(), frame.dpi);
}

}  // namespace aview
