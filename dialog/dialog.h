// The dialog layer: dialogs built from resource templates, a kept copy of every control's
// values, modeless and modal runs, and callbacks on control events.
//
// Every operation returns a 32-bit truth value (dialog_true -1, dialog_false 0) unless it
// says otherwise. This header needs no system headers, so portable code may include it.
#pragma once

#include <cstdint>

struct dialog_state;  // the layer's own data, owned by the record
struct tagMSG;        // the Windows MSG structure

// One dialog. Zero-initialised static storage is a valid, empty record.
struct dialog_record {
  dialog_state* state;
};

using dialog_callback = void (*)(dialog_record& dialog, const int32_t& id, const int32_t& reason);

inline constexpr int32_t dialog_true = -1;
inline constexpr int32_t dialog_false = 0;

// Callback reasons.
inline constexpr int32_t reason_initialised = 0;
inline constexpr int32_t reason_clicked = -4;
inline constexpr int32_t reason_changed = -6;
inline constexpr int32_t reason_destroyed = -15;

// Index kinds for the get and set operations. A positive k on a list box means item k
// (setting its text) or the position of the k-th selected item, 0 if none (reading).
inline constexpr int32_t index_item_count = -13;
inline constexpr int32_t index_range_max = -8;
inline constexpr int32_t index_small_step = -12;
inline constexpr int32_t index_position = -9;

// Builds the record from the dialog template with this resource id in the program's module.
int32_t dialog_init(const int32_t& template_id, dialog_record& dialog);
// With the dialog's own id: the dialog-level callback (reason_initialised, reason_destroyed).
// With a control id: the routine of the control's default event, or of the given reason.
int32_t register_callback(dialog_record& dialog, const int32_t& id, dialog_callback routine);
int32_t register_callback(dialog_record& dialog, const int32_t& id, dialog_callback routine,
                          const int32_t& reason);

int32_t set_int(dialog_record& dialog, const int32_t& id, const int32_t& value);
int32_t set_int(dialog_record& dialog, const int32_t& id, const int32_t& value,
                const int32_t& index);
int32_t get_int(dialog_record& dialog, const int32_t& id, int32_t& value);
int32_t get_int(dialog_record& dialog, const int32_t& id, int32_t& value, const int32_t& index);
// Texts travel with their length and no terminator; set_text drops trailing blanks,
// get_text blank-fills the rest of the caller's buffer.
int32_t set_text(dialog_record& dialog, const int32_t& id, const char* text, int32_t length);
int32_t set_text(dialog_record& dialog, const int32_t& id, const char* text, int32_t length,
                 const int32_t& index);
int32_t get_text(dialog_record& dialog, const int32_t& id, char* buffer, int32_t length);
int32_t get_text(dialog_record& dialog, const int32_t& id, char* buffer, int32_t length,
                 const int32_t& index);

// Creates the window, gives it the stored values, calls back with reason_initialised, shows
// it with the show command and returns. Without parent the window is top-level.
int32_t show_modeless(dialog_record& dialog, const int32_t& show_command);
int32_t show_modeless(dialog_record& dialog, const int32_t& show_command, dialog_record& parent);
// Standard dialog keyboard handling for the active modeless dialog; false when none is active.
int32_t dialog_message_test(tagMSG& msg);
// Shows the dialog modally, owned by the dialog whose event is being handled, and returns
// its return value when it closes, or -1 at once when the window cannot be created.
int32_t run_modal(dialog_record& dialog);
// Frees what dialog_init took. Never touches a window.
int32_t dialog_release(dialog_record& dialog);
