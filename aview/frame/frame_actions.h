// What the rows of the command table do and when they are enabled.
#pragma once

#include <string>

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

void copy_shown(frame_state& frame, command_id command);
void save_shown(frame_state& frame, command_id command);
void close_frame(frame_state& frame, command_id command);
void run_in_view(frame_state& frame, command_id command);
void select_view(frame_state& frame, command_id command);
void show_help(frame_state& frame, command_id command);

// Writes the array as CSV, or what the first picture view shows as PNG, there.
bool save_as(frame_state& frame, file_kind kind, const std::wstring& path);

}  // namespace aview
