// The pixel polylines of one curve of a series for a view (polylines, view_box.h), from the
// series's index where x rises: per pixel column a few lookups instead of every point.
#pragma once

#include <cstddef>

#include "aview/views/plot/axis.h"
#include "aview/views/plot/series.h"
#include "aview/views/plot/view_box.h"

namespace aview::plot {

// What build_polylines(s.x, s.curves[curve].y, t, m, margin, out) gives, in time about
// proportional to the pixel columns where x rises (plus the columns a curve leaves the area
// in, one lookup each, and each gap in view); by a scan of every point otherwise. A column of
// many points that stays inside the area comes out as the scan's; where the column's points
// leave the area, its first, last and extreme points with their neighbours are drawn, which
// cover the same pixels of the column as all of them. Points of equal pixel y but different
// values may be kept in another order of preference than the scan's (the lowest value first
// instead of the first point of that pixel).
void build_curve_polylines(const plot_series& s, std::size_t curve, const axis_transform& t,
                           const view_mapping& m, double margin, polylines& out);

// Whether those polylines hold a point inside `r` (edges included; a lone point between gaps
// is not counted), found by building them across the pixel columns of `r` alone, up to the
// first such point. False where x does not rise (not known without every point).
bool keeps_point_in(const plot_series& s, std::size_t curve, const axis_transform& t,
                    const view_mapping& m, double margin, const screen_rect& r);

}  // namespace aview::plot
