// For tests and tools that drive a dialog with window messages: the record's window.
#pragma once

#include <windows.h>

#include "dialog/dialog.h"

// Null while the record has no window (before it is shown, after it is destroyed).
HWND dialog_window(const dialog_record& dialog);
