// The control dialog's callbacks, registered by the entry.
#pragma once

#include <cstdint>

#include "dialog/dialog.h"

// Dialog-level: posts the quit message when the control dialog's window is destroyed.
void destroy_callback(dialog_record& dialog, const int32_t& id, const int32_t& reason);
// Apply: reads the subdivision type and the degree and runs the Runge experiment.
void apply_callback(dialog_record& dialog, const int32_t& id, const int32_t& reason);
// The degree edit box's text moves the scroll bar.
void degree_edit_callback(dialog_record& dialog, const int32_t& id, const int32_t& reason);
// The scroll bar's position becomes the edit box's text.
void degree_scroll_callback(dialog_record& dialog, const int32_t& id, const int32_t& reason);
