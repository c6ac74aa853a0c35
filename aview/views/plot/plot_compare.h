// Earlier runs drawn behind the table on show: their series, colours, legend, readout, and
// the legend's clicks (hide or show a run) and double-clicks (type its label).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "aview/views/plot/plot_window_state.h"

namespace aview::plot {

// The series of the earlier runs for the window's mode while comparing (none otherwise),
// built again when the list or the mode changed since; true when they changed.
bool build_earlier(plot_window_state& s);
// Turns comparing on or off: new series, fit and picture.
void set_compare(plot_window_state& s, bool on);
// A new list of runs (or the same one changed): new series, fit and picture.
void set_earlier(plot_window_state& s, std::shared_ptr<run_list> runs, const std::string& shown_at);

// The series drawn together: the one on show, then the visible earlier runs.
// The series drawn together: the one on show, then the visible earlier runs (in the error
// view their errors, for the axis `scale`).
std::vector<const plot_series*> visible_series(const plot_window_state& s);
std::vector<const plot_series*> visible_series(const plot_window_state& s, y_scale scale);
// The runs behind the table on show and the legend's lines, while comparing.
void add_compare_input(const plot_window_state& s, render_input& in);
// After the nearest point in the status text: the visible runs' values at its column.
std::wstring compare_readout(const plot_window_state& s);

// The legend line at a client point as last drawn, -1 for none; line 0 is the table on
// show, line k the run k back.
int legend_line_at(const plot_window_state& s, POINT p);
// Hides or shows the run of a line (the table on show stays); the legend stays where it is.
void toggle_line(plot_window_state& s, int line);
// The legend goes back to where it covers the fewest points.
void unpin_legend(plot_window_state& s);
// An edit box over the line for its label; Enter or leaving it keeps the text, Esc not.
void edit_label(plot_window_state& s, int line);
// The same box over `over` for s.label_start, typing a run's label (s.label_run) or a name of
// the picture (s.label_name).
void open_label_box(plot_window_state& s, const RECT& over);
// Ends the edit box (posted by it), keeping its text if `keep`.
inline constexpr UINT msg_end_label = WM_USER + 1;
void end_label(plot_window_state& s, bool keep);

}  // namespace aview::plot
