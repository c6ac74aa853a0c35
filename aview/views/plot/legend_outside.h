// A legend that covers points wherever it goes inside the plot goes outside it: beside the
// plot while the plot keeps most of its width, else below it.
#pragma once

#include "aview/views/plot/plot_layout.h"

namespace aview::plot {

// The margins a legend outside the plot takes (none: it stays inside).
struct legend_room {
  int right = 0, bottom = 0;
  bool any() const { return right > 0 || bottom > 0; }
};
// For a picture laid out with the legend inside: where it could go outside when it covers
// points there.
legend_room room_for_legend(const plot_layout& p);
// The legend's top-left corner in that room, once the plot is laid out around it.
POINT legend_outside_at(const plot_layout& p, const legend_room& room);

}  // namespace aview::plot
