// The Vector and Graph views as the frame sees them: the plot child window, its commands
// and what the menus show about it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "aview/array_snapshot.h"
#include "aview/frame_commands.h"
#include "aview/view_memory.h"

namespace aview {

struct plot_ui_state {
  bool available = false;  // false when the library was built without the plot part
  int scale = 0;           // 0 linear, 1 log, 2 symmetric log
  bool markers = false;
  bool can_back = false;
  bool can_forward = false;
  bool log_possible = false;
};

HWND create_plot_host(HWND parent, int id);
// view is vector or graph; the snapshot must stay valid until the next call.
void set_plot_host_data(HWND plot, const array_snapshot* data, view_kind view);
// Runs a plot command (cmd_fit .. cmd_y_symlog); false when it does nothing.
bool run_plot_host_command(HWND plot, command_id command);
plot_ui_state plot_host_state(HWND plot);
// The notification code and text of the plot's status messages, or nullptr if `header` is
// not one of them.
const wchar_t* plot_host_status_text(const NMHDR* header);
void render_plot_host(HWND plot, HDC dc, const RECT& area);
std::vector<uint8_t> plot_host_png(HWND plot, int width, int height);

}  // namespace aview
