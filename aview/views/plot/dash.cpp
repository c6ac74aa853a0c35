/*
 * Cuts each polyline into dashes, each a polyline of its own, by walking its segments and cutting
 * wherever the current dash or space runs out. The pattern starts afresh, with a dash, at each
 * polyline; a solid pattern copies the polylines unchanged.
 */
#include "aview/views/plot/dash.h"

#include <cmath>

namespace aview::plot {

void dash_polylines(const fpoint* points, const std::size_t* counts, std::size_t parts,
                    const dash_pattern& d, polylines& out) {
  out.clear();
  std::size_t begin = 0;  // the open dash's first point in out.points
  auto close = [&] {
    const std::size_t n = out.points.size() - begin;
    // A dash of fewer than two points draws nothing, so its points are removed.
    if (n >= 2)
      out.counts.push_back(n);
    else
      out.points.resize(begin);
  };
  for (std::size_t part = 0; part < parts; ++part) {
    const std::size_t n = counts[part];
    const fpoint* p = points;
    points += n;
    if (d.solid()) {
      out.points.insert(out.points.end(), p, p + n);
      out.counts.push_back(n);
      continue;
    }
    bool on = true;
    double left = d.on;  // of the current dash or space
    begin = out.points.size();
    out.points.push_back(p[0]);
    for (std::size_t i = 1; i < n; ++i) {
      fpoint a = p[i - 1];
      const fpoint b = p[i];
      double length = std::hypot(b.x - a.x, b.y - a.y);
      if (!std::isfinite(length)) continue;
      // Example with on 4 and off 2, on a fresh segment of length 10: a cut at 4 ends the dash, a
      // cut at 6 starts one, and the last 4 fit, leaving 0.
      while (length > left) {
        const double t = left / length;
        a = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        length -= left;
        if (on) {
          out.points.push_back(a);
          close();
        } else {
          begin = out.points.size();
          out.points.push_back(a);
        }
        on = !on;
        left = on ? d.on : d.off;
      }
      left -= length;
      if (on) out.points.push_back(b);
    }
    if (on) close();
  }
}

}  // namespace aview::plot
