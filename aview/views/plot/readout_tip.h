// The values under the cursor beside it when the status line has no room for all of them:
// the nearest point's line, then a line for each compared run's value there, none cut.
#pragma once

#include <string>

#include "aview/views/plot/plot_window_state.h"

namespace aview::plot {

// Shows, moves or hides the tip for the status text just sent: `nearest` is the nearest
// point's part of it, `runs` the runs' (compare_readout), and the parent said whether its
// status line cut the values short.
void update_readout_tip(plot_window_state& s, const std::wstring& nearest, const std::wstring& runs,
                        bool values_cut);
void hide_readout_tip(plot_window_state& s);
// Gone with the window.
void destroy_readout_tip(plot_window_state& s);

}  // namespace aview::plot
