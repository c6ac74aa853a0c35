// The dialog procedure of every dialog of the layer, and the creation of a dialog's window.
#pragma once

#include <windows.h>

#include "dialog/dialog_state.h"

// Creates the window from the template, owned by owner (may be null). On return the
// controls have their values and the dialog-level callback has had reason_initialised.
// Null when the window cannot be created.
HWND create_dialog_window(dialog_state& state, HWND owner);
// Ends the dialog as its default push-button routine does.
void end_dialog(dialog_state& state, int32_t return_value);
// Ends the state's use of its window as destroying it would (values taken, reason_destroyed
// delivered), while the window itself stays on screen, reaching nothing, until the thread
// next takes its messages; then it is destroyed.
void end_window_later(dialog_state& state);
