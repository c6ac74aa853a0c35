// The runs' values at the nearest point beside the cursor, while comparing, when the status
// line has no room for all of them: one line a run, none cut.
#pragma once

#include <string>

#include "aview/views/plot/plot_window_state.h"

namespace aview::plot {

// Shows, moves or hides the tip for the status text just sent; `runs` is the runs' part of
// it (compare_readout), and the parent said whether its status line cut the values short.
void update_readout_tip(plot_window_state& s, const std::wstring& runs, bool values_cut);
void hide_readout_tip(plot_window_state& s);
// Gone with the window.
void destroy_readout_tip(plot_window_state& s);

}  // namespace aview::plot
