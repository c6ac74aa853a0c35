// Dashed lines for a backend that strokes only solid ones: each dash becomes a polyline of
// its own. Portable.
#pragma once

#include <cstddef>

#include "aview/views/plot/renderer.h"

namespace aview::plot {

// The dashes of `parts` polylines: `on` pixels drawn, `off` pixels left out, measured along
// each polyline from its start, a dash that turns a corner keeping it. Replaces `out`.
void dash_polylines(const fpoint* points, const std::size_t* counts, std::size_t parts,
                    const dash_pattern& d, polylines& out);

}  // namespace aview::plot
