// The menu bar, the toolbar and the tooltips, all made from the command table.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "aview/frame/command_table.h"
#include "aview/win32/io.h"

namespace aview {

HMENU build_menu(const std::vector<command_row>& table);
// Every button enabled and not checked, its text in `font`.
HWND build_toolbar(HWND parent, int id, const std::vector<command_row>& table, HFONT font);
// Fills a toolbar's tooltip request from the command's row; false if it is not a command.
// Save's names the formats it writes.
bool fill_tooltip(const std::vector<command_row>& table, const std::vector<save_format>& formats,
                  NMTTDISPINFOW& info);

}  // namespace aview
