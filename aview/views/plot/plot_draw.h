// The one routine that draws the plot, element by element, through a renderer: the screen,
// the clipboard, PNG and SVG all come from it. A new element is drawn here, from what
// lay_out_plot placed.
#pragma once

#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/renderer.h"

namespace aview::plot {

// Draws the picture `l` laid out for `in`: background, grid, curves and markers (the layer a
// backend may keep), the hover ring, frame and ticks, legend, zoom rectangle, tick labels,
// axis titles and title, in this order.
void draw_plot(renderer& r, const plot_layout& l, const render_input& in);

}  // namespace aview::plot
