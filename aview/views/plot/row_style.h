// How the rows of one table are told apart. On their own each row has its colour; while
// comparing, colour tells the runs apart (each run keeps its own), so a run's rows are told
// apart by their dashes, the same for every run, and the legend names the rows by them.
#pragma once

#include <cstddef>
#include <vector>

#include "aview/views/plot/plot_render.h"

namespace aview::plot {

// The dashes of curve k of a series while comparing, at DPI scale `s`: the first solid.
dash_pattern row_dash(std::size_t k, double s);

struct drawn_curve;  // plot_layout.h

// Dashes the rows of every run while comparing: `curves` starts with the curves behind, then
// those of the series on show, as drawn_curves() lists them.
void dash_rows(const render_input& in, double s, std::vector<drawn_curve>& curves);

// The legend's lines after the runs' while comparing a table of several curves: "row N"
// with its dashes, in the text's colour.
void add_row_lines(const render_input& in, double s, std::vector<legend_entry>& lines);

}  // namespace aview::plot
