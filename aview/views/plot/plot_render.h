// The one paint routine behind the window, the export functions and the benchmark.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aview/views/plot/axis.h"
#include "aview/views/plot/raster.h"
#include "aview/views/plot/reference_curve.h"
#include "aview/views/plot/renderer.h"
#include "aview/views/plot/series.h"
#include "aview/views/plot/view_box.h"
#include "aview/win32/dib_surface.h"
#include "aview/win32/handles.h"

namespace aview::plot {

// Another series drawn under the one on show, all its curves in one colour.
struct run_curves {
  const plot_series* series = nullptr;
  uint32_t colour = 0;
};

// A line of the legend: the sample line's colour, and its text in two runs: the label, words
// of the user's that may be long or of either direction, cut to fit and kept to themselves,
// then the note the viewer adds (e.g. "  (previous, 12:00:00)").
struct legend_entry {
  std::wstring label;
  uint32_t colour = 0;
  bool hidden = false;  // listed, greyed, not drawn
  std::wstring note;
  dash_pattern dash;  // of the sample line

  std::wstring text() const { return label + note; }
};

struct render_input {
  const plot_series* series = nullptr;
  // Comparing: the series on show in the strongest colour and wider, over `behind` (oldest
  // first); `behind_key` changes whenever what `behind` holds does.
  bool compare = false;
  std::vector<run_curves> behind;
  uint64_t behind_key = 0;
  // The legend's lines; empty: one line per curve when there are several.
  std::vector<legend_entry> legend;
  axis_transform transform;
  view_box view;
  bool markers = false;
  int dpi = 96;
  const wchar_t* title = nullptr;
  // The axes' names the user typed; empty: the series'.
  std::wstring x_name, y_name;
  const nearest_hit* highlight = nullptr;  // ringed point, or null
  // The legend's top-left corner where it stays (kept inside the plot), or null: free to go
  // where it covers the fewest points.
  const POINT* legend_at = nullptr;
  // A formula drawn dashed over the curves, sampled per pixel column; null: none.
  const formula* reference = nullptr;
  bool show_drag = false;  // zoom rectangle between two pixel corners
  POINT drag_from{}, drag_to{};
};

// Each curve's polylines for one layout, and what they were made for.
struct line_set {
  std::vector<polylines> lines;         // one per curve
  std::vector<polylines> behind_lines;  // one per curve of the series drawn behind
  uint64_t behind_key = 0;
  bool compare = false;
  const plot_series* of = nullptr;
  view_mapping map;
  axis_transform transform;
  double margin = 0;
  // The point markers of each curve of the series on show, thinned as its polylines, while
  // marks_valid.
  std::vector<std::vector<fpoint>> marks;
  bool marks_valid = false;
  uint64_t id = 0;  // which lines these are, for the layer drawn from them
};

// Reused between frames: the back buffer, the fonts of one DPI, the rasterizer's coverage,
// and each curve's polylines (and their picture) for as long as the series, its mapping and
// its axis stay the same; forget_lines() when the series changes in place.
struct render_cache {
  dib_surface surface;
  rasterizer raster;
  // The lines of the last layout, and those of the one before: a frame whose legend goes
  // outside the plot may be laid out inside first, and a view zoomed back to the one before
  // finds its lines again.
  line_set drawn, spare;
  uint64_t lines_made = 0;
  // The grid and curves as last drawn, before highlight, frame, legend and labels: a frame
  // of the same lines, size and markers starts from a copy of it.
  std::vector<uint32_t> layer;
  int layer_width = 0, layer_height = 0, layer_dpi = 0;
  bool layer_markers = false;
  bool layer_valid = false;
  uint64_t layer_lines = 0;  // the id of the lines it was drawn from
  int font_dpi = 0;
  gdi_object<HFONT> text, vertical, title;
  // Where the legend's lines were drawn in the last frame (area pixels), for clicks on them.
  std::vector<RECT> legend_rows;
  std::vector<legend_entry> legend_lines;
  RECT legend_box{};                                  // empty: none
  int legend_room_right = 0, legend_room_bottom = 0;  // outside the plot, as last laid out
  // Whether the legend went outside the plot in the last view laid out (bit 0) and the one
  // before (a frame of the same view again counts once).
  unsigned legend_went_outside = 0;
  view_box legend_view{};
  RECT name_boxes[3]{};  // the x name, y name and title as last drawn

  // The reference formula's samples and polylines for the last layout.
  reference_curve reference;
  polylines reference_lines;

  void forget_lines() {
    drawn.of = spare.of = nullptr;
    drawn.marks_valid = spare.marks_valid = false;
    layer_valid = false;
  }
};

// Where the plot area lies for this input in an area of this size (text metrics decide the
// margins). Pixels relative to the area's top-left corner.
view_mapping layout_plot(const render_input& in, int width, int height, render_cache& cache);

// The colours of the curves: the one on show when comparing, and an earlier run's, by the
// colour it was given when it was kept (earlier_run::colour).
uint32_t compare_now_colour();
uint32_t run_colour(std::size_t colour);

// Renders into the cache's back buffer, then copies it to `area` of `dc`. Returns the
// mapping that was used.
view_mapping render_plot(HDC dc, const RECT& area, const render_input& in, render_cache& cache);

}  // namespace aview::plot
