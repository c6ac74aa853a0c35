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
// lParam: const wchar_t* path; writes the plot as SVG there. Returns 1 on success.
inline constexpr UINT msg_save_svg = WM_APP + 21;
// lParam: const scaled_png_request*; writes the plot as PNG at `scale` times the window's
// pixels. Returns 1 on success.
inline constexpr UINT msg_save_scaled_png = WM_APP + 22;
struct scaled_png_request {
  const wchar_t* path = nullptr;
  int scale = 1;
};

}  // namespace aview
