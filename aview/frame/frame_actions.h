// What the rows of the command table do and when they are enabled.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aview/core/commands.h"
#include "aview/win32/io.h"

namespace aview {

struct frame_state;

command_state always_enabled(const frame_state& frame, command_id command);
// The shown view's state of its command; a command the shown view does not have is greyed
// and checked if another view has it checked.
command_state state_in_views(const frame_state& frame, command_id command);
// Checked while the view the command selects is shown.
command_state selected_view(const frame_state& frame, command_id command);
// Greyed while a save is under way.
command_state save_enabled(const frame_state& frame, command_id command);

void copy_shown(frame_state& frame, command_id command);
void save_shown(frame_state& frame, command_id command);
void close_frame(frame_state& frame, command_id command);
void run_in_view(frame_state& frame, command_id command);
void select_view(frame_state& frame, command_id command);
void show_help(frame_state& frame, command_id command);

// A format of the save dialog and the view that writes it.
struct offered_format {
  std::size_t view = 0;
  save_format format;
};
// The shown view's formats first, then the other views' that are not offered yet.
std::vector<offered_format> offered_formats(const frame_state& frame);
// The formats alone, as Save lists them.
std::vector<save_format> save_formats_offered(const frame_state& frame);
// Starts writing `path` in the first offered format whose label or extension is `format`, as
// Save does after its dialog; false, with `error` set, when it cannot start. `quick` as for
// start_save.
bool start_save_as(frame_state& frame, const std::wstring& format, const std::wstring& path,
                   std::wstring& error, write_outcome* quick = nullptr);
// The same, waiting for its end.
write_outcome save_as(frame_state& frame, const std::wstring& format, const std::wstring& path);

}  // namespace aview
