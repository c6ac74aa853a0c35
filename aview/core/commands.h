// The viewer's commands: one id per thing a user can ask for. The frame's command table
// gives each its label, keys and places; views run the ones that are theirs. Ids are only
// names: no behaviour depends on their numeric order.
#pragma once

namespace aview {

enum command_id : unsigned {
  cmd_view_table = 40001,
  cmd_view_vector,
  cmd_view_graph,
  cmd_copy,
  cmd_save,
  cmd_close,
  cmd_full_precision,
  cmd_fit,
  cmd_back,
  cmd_forward,
  cmd_zoom_in,
  cmd_zoom_out,
  cmd_markers,
  cmd_y_linear,
  cmd_y_log,
  cmd_y_symlog,
  cmd_help,
  cmd_transpose,
  cmd_compare,
  cmd_clear_runs,
  cmd_reference_formula,
  cmd_error_view,
};

// What the menu and toolbar show for a command.
struct command_state {
  bool enabled = false;
  bool checked = false;
};

}  // namespace aview
