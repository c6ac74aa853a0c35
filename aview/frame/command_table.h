// The viewer's one list of commands. Everything the user sees of a command comes from its
// row: the menu item and its shortcut text, the toolbar button and its tooltip, the
// accelerator keys and the line in the help box. Rows for showing each view are made from
// the view registrations.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "aview/core/commands.h"
#include "aview/views/registry.h"

namespace aview {

struct frame_state;

enum class menu_place { none, file, view, plot, help };
enum class button_kind { push, check, radio };  // radio: one of a group is checked

struct command_row {
  command_id id;
  const wchar_t* label;  // menu text with & mnemonic
  key_chord keys[2];     // the first is the one the menu shows
  menu_place menu;
  int menu_group;         // separators between groups of one menu
  int toolbar_group;      // 0: not on the toolbar; separators between groups
  const wchar_t* button;  // toolbar text
  button_kind kind;
  const wchar_t* help;                                     // help line and tooltip
  command_state (*state)(const frame_state&, command_id);  // when enabled, checked
  void (*run)(frame_state&, command_id);                   // what it does
};

// The frame's commands and one row per registered view, in help order.
std::vector<command_row> make_command_table(std::span<const view_registration> views);

const command_row* find_command(const std::vector<command_row>& table, UINT id);
// Every key of the command, joined by ", ".
std::wstring keys_text(const command_row& row);
// The command of a key press, 0 if it is not a shortcut. Shift is only told apart where a
// shortcut asks for it, so that "+" works whichever key makes it.
UINT shortcut_command(const std::vector<command_row>& table, const MSG& message);

}  // namespace aview
