// The Vector and Graph views behind the view interface: the plot child window in one of
// its two modes.
#pragma once

#include <windows.h>

#include <memory>

#include "aview/views/plot/plot_types.h"
#include "aview/views/view.h"

namespace aview {

std::unique_ptr<view> make_plot_view(plot::plot_mode mode);

// Queries a test can send the frame; the plot view on show answers them.
// lParam: plot::plot_legend*; the legend as last drawn. Returns 1.
inline constexpr UINT msg_get_plot_legend = WM_APP + 20;

}  // namespace aview
