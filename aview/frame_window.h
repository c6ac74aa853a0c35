// The viewer window of one watched array: menu, toolbar, status bar, and the Table,
// Vector and Graph views. It refreshes itself from the block on a 100 ms timer while open.
#pragma once

#include <windows.h>

namespace aview {

struct watched_array;

// Opens the window in the Table view and shows it. The array must outlive the window; the
// window clears array.frame when it is destroyed. Returns nullptr on failure.
HWND create_frame(watched_array& array);
// The snapshot changed (new data or shape): redraw every view.
void frame_data_changed(HWND frame);
// The block was freed: the window keeps its picture, stops watching and says so.
void frame_data_released(HWND frame);
// The snapshot's name changed: new title, and the view and place remembered for the name.
void frame_name_changed(HWND frame);
void bring_frame_to_front(HWND frame);

}  // namespace aview
