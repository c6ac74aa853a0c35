// The Vector and Graph views behind the view interface: the plot child window in one of
// its two modes.
#pragma once

#include <windows.h>

#include <memory>

#include "aview/views/plot/plot_types.h"
#include "aview/views/view.h"

namespace aview {

std::unique_ptr<view> make_plot_view(plot::plot_mode mode);

}  // namespace aview
