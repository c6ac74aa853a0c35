// The layer's operations. Everything that knows a message or a control class is elsewhere:
// dialog_procedure.cpp and the control adapters.
#include "dialog/dialog.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "dialog/dialog_procedure.h"
#include "dialog/dialog_state.h"
#include "dialog/dialog_window.h"
#include "dialog/template_reader.h"

namespace {

#if defined(DIALOG_RECORD_SHOW_COMMANDS)
// Test builds only: each modeless show command goes to the file named by
// RUNGE_SHOW_RECORD, which the end-to-end tests read.
void record_show_command(int32_t show_command) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"RUNGE_SHOW_RECORD", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char line[32];
  const int used = wsprintfA(line, "show_modeless %d\r\n", static_cast<int>(show_command));
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(used), &written, nullptr);
  CloseHandle(file);
}
#endif

int32_t truth(bool value) {
  return value ? dialog_true : dialog_false;
}

// Detaches the state from its record and its window; frees it unless a callback or a modal
// loop on the stack still uses it.
void discard(dialog_record& dialog) {
  dialog_state* state = dialog.state;
  if (state == nullptr) return;
  dialog.state = nullptr;
  state->record = nullptr;
  state->released = true;
  if (state->link != nullptr) state->link->state = nullptr;
  auto& modeless = layer().modeless;
  modeless.erase(std::remove(modeless.begin(), modeless.end(), state), modeless.end());
  layer().released.emplace_back(state);
  layer().collect();
}

// A value the program sets: at once on a shown dialog, after the callback inside one.
template <class Change>
int32_t set_value(dialog_record& dialog, int32_t id, Change change) {
  if (dialog.state == nullptr) return dialog_false;
  dialog_state& state = *dialog.state;
  control_slot* slot = state.find(id);
  if (slot == nullptr || !change(*slot->adapter)) return dialog_false;
  if (state.window != nullptr && slot->window != nullptr) {
    if (state.delivering > 0)
      slot->pending = true;
    else
      write_control(state, *slot);
  }
  return dialog_true;
}

// Reading on a shown dialog first takes the control's value, unless the program's own value
// has not reached the control yet.
template <class Read>
int32_t get_value(dialog_record& dialog, int32_t id, Read read) {
  if (dialog.state == nullptr) return dialog_false;
  control_slot* slot = dialog.state->find(id);
  if (slot == nullptr) return dialog_false;
  if (slot->window != nullptr && !slot->pending) slot->adapter->refresh(slot->window);
  return truth(read(*slot->adapter));
}

int32_t set_text_at(dialog_record& dialog, int32_t id, const char* text, int32_t length,
                    value_index index) {
  if (length < 0 || (text == nullptr && length > 0)) return dialog_false;
  std::string_view value(text != nullptr ? text : "", static_cast<std::size_t>(length));
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return set_value(dialog, id, [&](control& c) { return c.set_text(value, index); });
}

int32_t get_text_at(dialog_record& dialog, int32_t id, char* buffer, int32_t length,
                    value_index index) {
  if (length < 0 || (buffer == nullptr && length > 0)) return dialog_false;
  return get_value(dialog, id, [&](control& c) {
    std::string text;
    if (!c.get_text(text, index)) return false;
    const std::size_t size = static_cast<std::size_t>(length);
    const std::size_t copied = std::min(size, text.size());
    std::copy_n(text.data(), copied, buffer);
    std::fill(buffer + copied, buffer + size, ' ');
    return true;
  });
}

int32_t register_at(dialog_record& dialog, int32_t id, dialog_callback routine,
                    std::optional<int32_t> reason) {
  if (dialog.state == nullptr) return dialog_false;
  dialog_state& state = *dialog.state;
  if (id == state.template_id) {
    if (!reason) {
      state.dialog_routines[reason_initialised] = routine;
      state.dialog_routines[reason_destroyed] = routine;
      return dialog_true;
    }
    if (*reason != reason_initialised && *reason != reason_destroyed) return dialog_false;
    state.dialog_routines[*reason] = routine;
    return dialog_true;
  }
  control_slot* slot = state.find(id);
  if (slot == nullptr) return dialog_false;
  const std::optional<int32_t> event = reason ? reason : slot->adapter->default_reason();
  if (!event || !slot->adapter->raises(*event)) return dialog_false;
  slot->routines[*event] = routine;
  return dialog_true;
}

// The owner of a modal run: the dialog whose callback is being delivered.
dialog_state* handling_dialog() {
  const auto& handling = layer().handling;
  for (auto it = handling.rbegin(); it != handling.rend(); ++it)
    if ((*it)->window != nullptr) return *it;
  return nullptr;
}

}  // namespace

int32_t dialog_init(const int32_t& template_id, dialog_record& dialog) {
  discard(dialog);
  if (template_id <= 0 || template_id > 0xFFFF) return dialog_false;
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(template_id), MAKEINTRESOURCEW(5));
  if (found == nullptr) return dialog_false;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  const auto info = read_dialog_template(data, SizeofResource(module, found));
  if (!info) return dialog_false;

  auto state = std::make_unique<dialog_state>();
  state->template_id = template_id;
  state->template_data = data;
  state->record = &dialog;
  for (const control_template& entry : info->controls)
    state->controls.push_back(control_slot{make_control(entry), nullptr, false, {}});
  dialog.state = state.release();
  return dialog_true;
}

int32_t register_callback(dialog_record& dialog, const int32_t& id, dialog_callback routine) {
  return register_at(dialog, id, routine, std::nullopt);
}
int32_t register_callback(dialog_record& dialog, const int32_t& id, dialog_callback routine,
                          const int32_t& reason) {
  return register_at(dialog, id, routine, reason);
}

int32_t set_int(dialog_record& dialog, const int32_t& id, const int32_t& value) {
  return set_value(dialog, id, [&](control& c) { return c.set_int(value, std::nullopt); });
}
int32_t set_int(dialog_record& dialog, const int32_t& id, const int32_t& value,
                const int32_t& index) {
  return set_value(dialog, id, [&](control& c) { return c.set_int(value, index); });
}
int32_t get_int(dialog_record& dialog, const int32_t& id, int32_t& value) {
  return get_value(dialog, id, [&](control& c) { return c.get_int(value, std::nullopt); });
}
int32_t get_int(dialog_record& dialog, const int32_t& id, int32_t& value, const int32_t& index) {
  return get_value(dialog, id, [&](control& c) { return c.get_int(value, index); });
}
int32_t set_text(dialog_record& dialog, const int32_t& id, const char* text, int32_t length) {
  return set_text_at(dialog, id, text, length, std::nullopt);
}
int32_t set_text(dialog_record& dialog, const int32_t& id, const char* text, int32_t length,
                 const int32_t& index) {
  return set_text_at(dialog, id, text, length, index);
}
int32_t get_text(dialog_record& dialog, const int32_t& id, char* buffer, int32_t length) {
  return get_text_at(dialog, id, buffer, length, std::nullopt);
}
int32_t get_text(dialog_record& dialog, const int32_t& id, char* buffer, int32_t length,
                 const int32_t& index) {
  return get_text_at(dialog, id, buffer, length, index);
}

namespace {

int32_t show(dialog_record& dialog, int32_t show_command, HWND owner) {
#if defined(DIALOG_RECORD_SHOW_COMMANDS)
  record_show_command(show_command);
#endif
  dialog_state* state = dialog.state;
  if (state == nullptr || state->running > 0) return dialog_false;
  if (state->window == nullptr) {
    state->return_value = 0;
    const bool created = create_dialog_window(*state, owner) != nullptr;
    if (state->released || state->window == nullptr) {  // gone again during its set-up
      layer().collect();
      return truth(created);
    }
    state->modeless = true;
    layer().modeless.push_back(state);
  }
  ShowWindow(state->window, show_command);
  return dialog_true;
}

}  // namespace

int32_t show_modeless(dialog_record& dialog, const int32_t& show_command) {
  return show(dialog, show_command, nullptr);
}
int32_t show_modeless(dialog_record& dialog, const int32_t& show_command, dialog_record& parent) {
  return show(dialog, show_command, parent.state != nullptr ? parent.state->window : nullptr);
}

int32_t dialog_message_test(tagMSG& msg) {
  HWND active = GetActiveWindow();
  if (active == nullptr) return dialog_false;
  for (dialog_state* state : layer().modeless)
    if (state->window == active) return truth(IsDialogMessageA(active, &msg) != FALSE);
  return dialog_false;
}

int32_t run_modal(dialog_record& dialog) {
  dialog_state* state = dialog.state;
  if (state == nullptr || state->window != nullptr) return -1;
  dialog_state* owner_state = handling_dialog();
  HWND owner = owner_state != nullptr ? owner_state->window : nullptr;
  state->return_value = 0;
  state->modal_ended = false;
  ++state->running;
  dialog_layer& the_layer = layer();
  ++the_layer.busy;

  bool quit = false;
  WPARAM quit_code = 0;
  HWND window = create_dialog_window(*state, owner);
  if (window != nullptr && state->window == window) {
    ShowWindow(window, SW_SHOW);
    // An owner that is disabled already (by a run further out) stays so afterwards.
    const bool disable_owner = owner != nullptr && IsWindowEnabled(owner);
    if (disable_owner) EnableWindow(owner, FALSE);
    // Disabling stops real input only: posted messages still reach the owner's procedure.
    if (owner_state != nullptr) ++owner_state->owning;
    MSG msg;
    while (!state->modal_ended && state->window != nullptr) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {  // the quit message belongs to the outer loop
        quit = true;
        quit_code = msg.wParam;
        break;
      }
      if (got == -1) break;
      if (!IsDialogMessageW(state->window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (owner_state != nullptr) --owner_state->owning;
    // The owner first, so that activation returns to it when this window goes.
    if (disable_owner) EnableWindow(owner, TRUE);
    // Whatever the caller closes right after the run (the viewer of the wait dialog) goes
    // before this window does: a window manager then hands the focus from this window back
    // to the owner, not to a window that is about to go, where the focus would be lost.
    if (quit && state->window != nullptr)
      DestroyWindow(state->window);
    else
      end_window_later(*state);
  }
  const int32_t result = window != nullptr ? state->return_value : -1;
  --state->running;
  --the_layer.busy;
  the_layer.collect();
  if (quit) PostQuitMessage(static_cast<int>(quit_code));
  return result;
}

int32_t dialog_release(dialog_record& dialog) {
  if (dialog.state == nullptr) return dialog_false;
  discard(dialog);
  return dialog_true;
}

HWND dialog_window(const dialog_record& dialog) {
  return dialog.state != nullptr ? dialog.state->window : nullptr;
}
