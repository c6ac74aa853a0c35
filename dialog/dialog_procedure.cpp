/*
 * Runs every dialog window of the layer. create_dialog_window hands a heap window_link to
 * WM_INITDIALOG, and on_init stores it as the window's user data, binds window and controls to the
 * state, writes each control's copy and delivers reason_initialised. Commands and scroll requests
 * become callback reasons through the adapters. WM_DESTROY takes the controls' values back and
 * delivers reason_destroyed, and WM_NCDESTROY frees the link. Once a release nulls link->state,
 * the window's later messages find no state and get default handling.
 */
#include "dialog/dialog_procedure.h"

#include <algorithm>

namespace {

// Null before WM_INITDIALOG has stored a link, and after a release has cut it.
dialog_state* state_of(HWND window) {
  auto* link = reinterpret_cast<window_link*>(GetWindowLongPtrW(window, DWLP_USER));
  return link != nullptr ? link->state : nullptr;
}

dialog_callback routine_for(const std::map<int32_t, dialog_callback>& routines, int32_t reason) {
  const auto found = routines.find(reason);
  return found != routines.end() ? found->second : nullptr;
}

// The dialog manager creates the controls in template order, each behind the one before.
void attach_controls(dialog_state& state, HWND dialog) {
  // Walks the children in z-order alongside the slots; when the child's id differs, the slot falls
  // back to a lookup by id.
  HWND child = GetWindow(dialog, GW_CHILD);
  for (control_slot& slot : state.controls) {
    // The int16_t cast sign-extends the reported id, so 0xFFFF compares as -1, the form find()
    // compares.
    if (child != nullptr &&
        normalised_id(static_cast<int16_t>(GetDlgCtrlID(child))) == slot.adapter->id())
      slot.window = child;
    else
      slot.window = GetDlgItem(dialog, slot.adapter->id());
    if (child != nullptr) child = GetWindow(child, GW_HWNDNEXT);
  }
}

INT_PTR on_init(HWND dialog, window_link* link) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(link));
  dialog_state* state = link->state;
  state->link = link;
  state->link_taken = true;
  state->window = dialog;
  attach_controls(*state, dialog);
  // Values go in before reason_initialised, so a read in that routine refreshes from a control
  // that already holds the stored copy.
  for (control_slot& slot : state->controls) write_control(*state, slot);
  deliver(*state, routine_for(state->dialog_routines, reason_initialised), state->template_id,
          reason_initialised);
  return TRUE;  // focus to the first control with a tab stop
}

INT_PTR on_command(dialog_state& state, int id, int code, HWND control_window) {
  // A notification raised by the layer's own write, or one arriving while this dialog owns a modal
  // run, is swallowed here.
  if (state.writing > 0 || state.owning > 0) return TRUE;
  // on_close passes no window, so IDCANCEL is found by id.
  control_slot* slot = state.find(control_window);
  if (slot == nullptr) slot = state.find(id);
  if (slot == nullptr) return TRUE;  // no such control: ignored
  const std::optional<int32_t> reason = slot->adapter->notification_reason(code);
  if (!reason) return TRUE;
  if (dialog_callback routine = routine_for(slot->routines, *reason)) {
    deliver(state, routine, slot->adapter->id(), *reason);
  } else if (*reason == reason_clicked && slot->adapter->ends_dialog_by_default()) {
    end_dialog(state, slot->adapter->id());
  }
  return TRUE;
}

INT_PTR on_scroll(dialog_state& state, int request, int position, HWND control_window) {
  control_slot* slot = state.find(control_window);
  if (slot == nullptr) return FALSE;
  if (state.owning > 0) return TRUE;  // the owner of a modal run moves nothing
  // Raised so that notifications the adapter's own scrolling causes are dropped by on_command.
  ++state.writing;
  const bool call = slot->adapter->scroll(control_window, request, position);
  --state.writing;
  if (call)
    deliver(state, routine_for(slot->routines, reason_changed), slot->adapter->id(),
            reason_changed);
  return TRUE;
}

// The close box and Alt+F4 ask for the cancel command, as Esc does.
INT_PTR on_close(dialog_state& state) {
  return on_command(state, IDCANCEL, BN_CLICKED, nullptr);
}

void on_destroy(dialog_state& state) {
  for (control_slot& slot : state.controls) {
    // Takes the control's value unless a program value is still pending; pending is cleared
    // because no window remains to receive it.
    if (slot.window != nullptr && !slot.pending) slot.adapter->refresh(slot.window);
    slot.pending = false;
    slot.window = nullptr;
  }
  state.window = nullptr;
  // Lets a modal loop on this state stop.
  state.modal_ended = true;
  auto& modeless = layer().modeless;
  modeless.erase(std::remove(modeless.begin(), modeless.end(), &state), modeless.end());
  deliver(state, routine_for(state.dialog_routines, reason_destroyed), state.template_id,
          reason_destroyed);
}

void on_final_destroy(HWND dialog) {
  auto* link = reinterpret_cast<window_link*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Cleared before the delete, so a later message cannot read the freed link.
  SetWindowLongPtrW(dialog, DWLP_USER, 0);
  if (link == nullptr) return;
  if (link->state != nullptr) link->state->link = nullptr;
  delete link;
}

UINT end_message() {
  // Registered once per process; a failed registration gives 0, which the check below keeps from
  // matching WM_NULL.
  static const UINT message = RegisterWindowMessageW(L"Runge dialog layer: end window");
  return message;
}

INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return on_init(dialog, reinterpret_cast<window_link*>(lparam));
  if (message == end_message() && message != 0) {
    DestroyWindow(dialog);
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    on_final_destroy(dialog);
    return FALSE;
  }
  dialog_state* state = state_of(dialog);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return on_command(*state, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
    case WM_HSCROLL:
    case WM_VSCROLL:
      return on_scroll(*state, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
    case WM_CLOSE:
      return on_close(*state);
    case WM_DESTROY:
      on_destroy(*state);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND create_dialog_window(dialog_state& state, HWND owner) {
  auto* link = new window_link{&state};
  state.link_taken = false;
  ++layer().busy;  // a callback during the set-up may release the record
  HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                           static_cast<const DLGTEMPLATE*>(state.template_data),
                                           owner, dialog_procedure, reinterpret_cast<LPARAM>(link));
  if (!state.link_taken) delete link;  // refused before the window could take it
  --layer().busy;
  // A callback during set-up may already have destroyed the window, leaving the returned handle
  // stale.
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

void end_window_later(dialog_state& state) {
  HWND window = state.window;
  if (window == nullptr) return;
  // A released record's window reaches nothing already.
  if (window_link* link = state.link; link != nullptr && link->state == &state) {
    // Values are taken and reason_destroyed delivered now; cutting link->state then leaves the
    // window's later messages with no state.
    on_destroy(state);
    link->state = nullptr;
  }
  state.link = nullptr;  // the window frees the link when it goes
  // When posting fails, the window is destroyed at once.
  if (!PostMessageW(window, end_message(), 0, 0)) DestroyWindow(window);
}

void end_dialog(dialog_state& state, int32_t return_value) {
  state.return_value = return_value;
  if (state.running > 0) {
    // The modal loop notices when this message's delivery returns.
    state.modal_ended = true;
    // WM_NULL wakes GetMessageW so that the loop checks modal_ended.
    PostMessageW(state.window, WM_NULL, 0, 0);
  } else if (state.window != nullptr) {
    // A modeless window goes at once; its WM_DESTROY takes the values back.
    DestroyWindow(state.window);
  }
}
