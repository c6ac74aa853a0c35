// The layer's data for one dialog record, and the little the layer keeps per thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "dialog/controls.h"
#include "dialog/dialog.h"

struct control_slot {
  std::unique_ptr<control> adapter;
  HWND window = nullptr;
  bool pending = false;  // set inside a callback, given to the control when it returns
  std::map<int32_t, dialog_callback> routines;  // by reason
};

struct window_link;

struct dialog_state {
  int32_t template_id = 0;
  const void* template_data = nullptr;  // in the module's resources, never freed
  dialog_record* record = nullptr;
  std::vector<control_slot> controls;
  std::map<int32_t, dialog_callback> dialog_routines;  // reason_initialised, reason_destroyed

  HWND window = nullptr;
  window_link* link = nullptr;  // the window's user data while the window exists
  bool link_taken = false;      // the window took the link during creation
  bool modeless = false;
  bool modal_ended = false;
  int32_t return_value = 0;

  int delivering = 0;  // callbacks of this dialog on the stack
  int writing = 0;     // the layer is writing into a control: notifications are its own
  int running = 0;     // modal loops running on this dialog
  int owning = 0;      // modal runs this dialog owns: it takes no control events meanwhile
  bool released = false;

  control_slot* find(int32_t id);
  control_slot* find(HWND control_window);
};

// What a dialog's window holds in its user data. Releasing the record cuts the link, so a
// window that outlives its record reaches nothing.
struct window_link {
  dialog_state* state = nullptr;
};

// Per-thread bookkeeping the Win32 model needs: the dialogs whose callbacks are being
// delivered (innermost last), the modeless dialogs that are shown, and released states
// that a delivery still uses.
struct dialog_layer {
  std::vector<dialog_state*> handling;
  std::vector<dialog_state*> modeless;
  std::vector<std::unique_ptr<dialog_state>> released;
  int busy = 0;  // window creations and modal loops running

  // Frees released states once nothing on the stack can use them.
  void collect();
};

dialog_layer& layer();

// Calls a routine of the dialog with the layer's bookkeeping around it; values set inside
// are given to the controls when the outermost callback of the dialog returns.
void deliver(dialog_state& state, dialog_callback routine, int32_t id, int32_t reason);
// Gives a control its copy now, without the notifications that causes reaching anyone.
void write_control(dialog_state& state, control_slot& slot);
void write_pending(dialog_state& state);
// Control id as the dialog manager reports it (16 bits, sign-extended).
int32_t normalised_id(int32_t id);
