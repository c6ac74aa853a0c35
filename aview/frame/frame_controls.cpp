#include "aview/frame/frame_controls.h"

#include <string>

#include "aview/win32/handles.h"

namespace aview {

namespace {

struct menu_title {
  menu_place place;
  const wchar_t* title;
};
constexpr menu_title menus[] = {{menu_place::file, L"&File"},
                                {menu_place::view, L"&View"},
                                {menu_place::plot, L"&Plot"},
                                {menu_place::help, L"&Help"}};

HMENU build_popup(const std::vector<command_row>& table, menu_place place) {
  HMENU menu = CreatePopupMenu();
  int group = -1;
  for (const command_row& row : table) {
    if (row.menu != place) continue;
    if (group >= 0 && row.menu_group != group) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    group = row.menu_group;
    std::wstring text = row.label;
    if (row.keys[0].key != 0) text += std::wstring(L"\t") + row.keys[0].text;
    AppendMenuW(menu, MF_STRING, row.id, text.c_str());
  }
  return menu;
}

BYTE button_style(button_kind kind) {
  switch (kind) {
    case button_kind::radio:
      return BTNS_CHECKGROUP;
    case button_kind::check:
      return BTNS_CHECK;
    case button_kind::push:
      break;
  }
  return BTNS_BUTTON;
}

}  // namespace

HMENU build_menu(const std::vector<command_row>& table) {
  HMENU bar = CreateMenu();
  for (const menu_title& m : menus)
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(build_popup(table, m.place)), m.title);
  return bar;
}

HWND build_toolbar(HWND parent, int id, const std::vector<command_row>& table, HFONT font) {
  HWND toolbar =
      CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
                          CCS_TOP | CCS_NODIVIDER,
                      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      this_module(), nullptr);
  if (toolbar == nullptr) return nullptr;
  // The font first: the buttons are measured once, as they are added. The frame sizes the
  // bar when it lays itself out.
  SendMessageW(toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
  SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  int last_group = 0;
  for (const command_row& row : table)
    if (row.toolbar_group > last_group) last_group = row.toolbar_group;
  std::vector<TBBUTTON> buttons;
  for (int group = 1; group <= last_group; ++group) {
    bool first = true;
    for (const command_row& row : table) {
      if (row.toolbar_group != group) continue;
      if (first && !buttons.empty()) {
        TBBUTTON separator{};
        separator.fsStyle = BTNS_SEP;
        buttons.push_back(separator);
      }
      first = false;
      TBBUTTON button{};
      button.iBitmap = I_IMAGENONE;
      button.idCommand = static_cast<int>(row.id);
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = static_cast<BYTE>(BTNS_AUTOSIZE | BTNS_SHOWTEXT | button_style(row.kind));
      button.iString = reinterpret_cast<INT_PTR>(row.button);
      buttons.push_back(button);
    }
  }
  SendMessageW(toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  return toolbar;
}

bool fill_tooltip(const std::vector<command_row>& table, NMTTDISPINFOW& info) {
  static std::wstring tip;  // must outlive the call; one tooltip shows at a time
  const command_row* row = find_command(table, static_cast<UINT>(info.hdr.idFrom));
  if (row == nullptr) return false;
  tip = row->help;
  const std::wstring keys = keys_text(*row);
  if (!keys.empty()) tip += L" (" + keys + L")";
  info.lpszText = tip.data();
  return true;
}

}  // namespace aview
