// The help box (F1): one line per command of the command table, its keys in one column and
// what it does in the other, the Save line naming every format the views write. Made from
// the table and the formats each time, so it says what the viewer does now.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "aview/frame/command_table.h"
#include "aview/win32/io.h"

namespace aview {

struct help_line {
  std::wstring keys;  // the command's keys, or its menu item for a command of the menu only
  std::wstring text;
};

// The lines of the help box, in the table's order.
std::vector<help_line> help_lines(const std::vector<command_row>& commands,
                                  const std::vector<save_format>& formats);
// "Save as: " and every format's label: the help's Save line and the Save button's tip.
std::wstring save_as_text(const std::vector<save_format>& formats);
// What the mouse does, below the lines.
extern const wchar_t help_mouse_text[];

// Shows the lines in a modal box titled "Array viewer help" until OK or Esc. Each line's two
// columns keep apart when its text wraps. The cells are statics with the ids below: line
// i's keys help_keys_id + i, its text help_text_id + i.
void show_help_box(HWND owner, const std::vector<help_line>& lines, HFONT font, int dpi);
inline constexpr int help_keys_id = 1000;
inline constexpr int help_text_id = 2000;
inline constexpr int help_mouse_id = 3000;

}  // namespace aview
