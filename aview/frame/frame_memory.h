// What a viewer keeps under its array's name for the next viewer of that name
// (core/view_memory.h): the view on show, the window's place and the views' own settings.
#pragma once

#include "aview/frame/frame_state.h"

namespace aview {

// The view, settings and place remembered for the array's name, if any, put on the frame;
// true when a place was.
bool recall_for_name(frame_state& frame);
// The view on show, kept when it is chosen.
void remember_view_for_name(const frame_state& frame);
// The place and the views' settings, kept when the window closes.
void remember_for_name(const frame_state& frame);

}  // namespace aview
