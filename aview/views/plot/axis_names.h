// The axis names and the title as the user types them: a double-click on one opens the same
// box as a legend line's label; empty returns to the name the data gives.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_window_state.h"

namespace aview::plot {

// Where a placed text lies in the picture, for clicks on it (at least a few pixels wide).
RECT text_box(HDC dc, const render_cache& c, const placed_text& t, int text_h);
// The x name, y name and title as last drawn, in client pixels (empty rects: none).
void keep_name_boxes(HDC dc, const plot_layout& l, render_cache& c);

// Which name lies at a client point: the axis_name's, or -1.
int axis_name_at(const plot_window_state& s, POINT p);
// The name as drawn now, the user's or the data's, without the scale's note.
std::wstring shown_name(const plot_window_state& s, axis_name which);

}  // namespace aview::plot

namespace aview::plot {

// Opens the label box over a name, with its text as drawn selected.
void edit_name(plot_window_state& s, int which);

// The typed names among a view's options ("label.x", "label.y", "title"; UTF-8), and back:
// a name not among them is the data's.
void keep_names(const plot_window_state& s, std::map<std::string, std::string>& options);
void take_names(plot_window_state& s, const std::map<std::string, std::string>& options);

}  // namespace aview::plot
