// The plot as an SVG document: the picture of the screen drawn by the same routine on the SVG
// renderer, the curves as paths (one per curve drawn) and the text as text.
#pragma once

#include <string>

#include "aview/views/plot/plot_render.h"

namespace aview::plot {

// The document for a picture of width x height pixels; empty when there is nothing to lay
// out.
std::string render_svg(const render_input& in, int width, int height);

}  // namespace aview::plot
