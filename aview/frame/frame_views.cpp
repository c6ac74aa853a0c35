// The view on show: the status bar and the commands' states follow it, and switching to
// another.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "aview/core/status_text.h"
#include "aview/frame/frame_memory.h"
#include "aview/frame/frame_save.h"
#include "aview/frame/frame_state.h"

namespace aview {

namespace {

void set_status_part(const frame_state& s, int part, const std::wstring& text) {
  SendMessageW(s.status, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

void update_status(frame_state& s) {
  const array_snapshot& data = s.source->data();
  set_status_part(s, 0,
                  std::wstring(s.registrations[s.current].name) + L"   " +
                      std::to_wstring(data.rows) + L" \u00d7 " + std::to_wstring(data.columns));
  std::wstring text;
  if (s.source->data_released())
    text += L"Data released by the program: the last picture stays.   ";
  if (data.rows == 0 || data.columns == 0) text += L"No elements.   ";
  // The frame's own note ("Saved ...", a save's progress) after the view's values, and
  // dropped before them.
  const std::wstring view_text = s.shown().status_text();
  const std::wstring progress = save_progress_text(s);
  const std::wstring& note = progress.empty() ? s.notice : progress;
  text += note.empty() ? view_text : with_droppable_after_values(view_text, note);
  set_status_part(s, 1, text);
}

void freshen(frame_state& s, std::size_t index) {
  if (!s.views[index]->make_window() || !s.stale[index]) return;
  s.views[index]->set_data(&s.source->data());
  s.stale[index] = false;
  for (const save_format& format : s.views[index]->save_formats())
    if (format.folder == save_folder::pictures) {
      ++s.picture_builds;
      break;
    }
}

// Menu check marks, greyed items and toolbar states follow the shown view.
void update_commands(frame_state& s) {
  HMENU menu = GetMenu(s.window);
  for (const command_row& row : s.commands) {
    const command_state state = row.state(s, row.id);
    if (menu != nullptr) {
      EnableMenuItem(menu, row.id, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
      CheckMenuItem(menu, row.id, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    }
    if (row.toolbar_group == 0) continue;
    // A greyed button shows no check: the toolbar would draw it pressed, its label offset
    // below its neighbours' without the pressed frame around it. The menu keeps the mark.
    const bool checked = state.checked && state.enabled;
    // Told only what changed: a button told its state again redraws for nothing.
    const LRESULT now = SendMessageW(s.toolbar, TB_GETSTATE, row.id, 0);
    if (now == -1 || ((now & TBSTATE_ENABLED) != 0) != state.enabled)
      SendMessageW(s.toolbar, TB_ENABLEBUTTON, row.id, MAKELPARAM(state.enabled, 0));
    if (now == -1 || ((now & TBSTATE_CHECKED) != 0) != checked)
      SendMessageW(s.toolbar, TB_CHECKBUTTON, row.id, MAKELPARAM(checked, 0));
  }
}

void switch_view(frame_state& s, std::size_t index) {
  if (index >= s.views.size()) return;
  freshen(s, index);
  if (s.views[index]->window() == nullptr) return;  // its window could not be made
  const std::size_t before = s.current;
  s.current = index;
  s.notice.clear();
  if (before != index) {
    ShowWindow(s.shown().window(), SW_SHOW);
    ShowWindow(s.views[before]->window(), SW_HIDE);
  }
  // Focus moves only inside an active viewer; the caller's dialog keeps it otherwise.
  if (GetActiveWindow() == s.window) SetFocus(s.shown().window());
  remember_view_for_name(s);
  update_status(s);
  update_commands(s);
}

}  // namespace aview
