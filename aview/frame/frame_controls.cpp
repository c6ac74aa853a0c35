/*
 * Turns one command table into the frame's menu bar, toolbar and tooltip text, so a command's
 * label, shortcut, button and help come from one row. Rows pick a popup by menu place and a
 * toolbar slot by group number, and a change of group inside either marks a break.
 */
#include "aview/frame/frame_controls.h"

#include <string>

#include "aview/frame/button_bar.h"
#include "aview/frame/help_box.h"
#include "aview/win32/handles.h"

namespace aview {

namespace {

// Pairs a popup's place with its title; the array's order is the menu bar's left-to-right order.
struct menu_title {
  menu_place place;
  const wchar_t* title;
};
constexpr menu_title menus[] = {{menu_place::file, L"&File"},
                                {menu_place::view, L"&View"},
                                {menu_place::plot, L"&Plot"},
                                {menu_place::help, L"&Help"}};

// Takes this place's rows in table order; a separator goes wherever menu_group changes, so groups
// 1, 1, 2 give two items, a separator, one item, and the -1 start puts none first.
HMENU build_popup(const std::vector<command_row>& table, menu_place place) {
  HMENU menu = CreatePopupMenu();
  int group = -1;
  for (const command_row& row : table) {
    if (row.menu != place) continue;
    if (group >= 0 && row.menu_group != group) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    group = row.menu_group;
    std::wstring text = row.label;
    // Only the first key's text is shown, after a tab; a key of 0 means the row has no shortcut.
    if (row.keys[0].key != 0) text += std::wstring(L"\t") + row.keys[0].text;
    AppendMenuW(menu, MF_STRING, row.id, text.c_str());
  }
  return menu;
}

}  // namespace

HMENU build_menu(const std::vector<command_row>& table) {
  HMENU bar = CreateMenu();
  for (const menu_title& m : menus)
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(build_popup(table, m.place)), m.title);
  return bar;
}

HWND build_toolbar(HWND parent, int id, const std::vector<command_row>& table, HFONT font) {
  // Groups run from 1 to the highest in use; rows in group 0 get no button, and a number with no
  // rows adds nothing.
  int last_group = 0;
  for (const command_row& row : table)
    if (row.toolbar_group > last_group) last_group = row.toolbar_group;
  std::vector<bar_button> buttons;
  for (int group = 1; group <= last_group; ++group) {
    bool first = true;
    for (const command_row& row : table) {
      if (row.toolbar_group != group) continue;
      // The third field marks the first button of each group but the first: groups 1, 1, 3 mark
      // only the third button.
      buttons.push_back({static_cast<UINT>(row.id), row.button, first && !buttons.empty()});
      first = false;
    }
  }
  return create_button_bar(parent, id, buttons, font);
}

bool fill_tooltip(const std::vector<command_row>& table, const std::vector<save_format>& formats,
                  NMTTDISPINFOW& info) {
  static std::wstring tip;  // must outlive the call; one tooltip shows at a time
  const command_row* row = find_command(table, static_cast<UINT>(info.hdr.idFrom));
  if (row == nullptr) return false;
  tip = row->id == cmd_save && !formats.empty() ? save_as_text(formats) : row->help;
  const std::wstring keys = keys_text(*row);
  if (!keys.empty()) tip += L" (" + keys + L")";
  info.lpszText = tip.data();
  return true;
}

}  // namespace aview
