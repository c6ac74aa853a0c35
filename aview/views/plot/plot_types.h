// The plot's view kinds and y axis scales, shared by the portable geometry and the window.
#pragma once

namespace aview::plot {

enum class plot_mode { vector, graph };
enum class y_scale { linear, log, symlog };

}  // namespace aview::plot
