// Anti-aliased strokes and dots straight into a 32-bit pixel buffer, for the curves: GDI
// lines have no anti-aliasing. Coverage is gathered per shape and blended once, so the
// joints of a polyline do not come out darker than its segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aview/views/plot/view_box.h"

namespace aview::plot {

struct canvas {
  uint32_t* pixels = nullptr;  // 0x00RRGGBB, row 0 at the top
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // pixels from one row to the next
};

struct clip_box {  // pixels, right and bottom exclusive
  int left = 0, top = 0, right = 0, bottom = 0;
};

class rasterizer {
 public:
  // Steep strokes are measured with AVX2 where the processor and the system have it, with
  // SSE2 otherwise: the same operations, so the same pixels.
  rasterizer() { use_wide(true); }
  static bool wide_available();
  // AVX2 on (where available) or off; tells whether it is on.
  bool use_wide(bool on);

  // Polylines of `width` pixels; `counts` as in polylines.
  void stroke(canvas& c, const clip_box& clip, const fpoint* points, const std::size_t* counts,
              std::size_t polylines, double width, uint32_t color);
  // Filled discs of the given radius at each point.
  void dots(canvas& c, const clip_box& clip, const fpoint* points, std::size_t n, double radius,
            uint32_t color);
  // A circle outline.
  void ring(canvas& c, const clip_box& clip, fpoint centre, double radius, double width,
            uint32_t color);

 private:
  void begin(const canvas& c, const clip_box& clip);
  void cover(int x, int y, double amount);
  void segment(fpoint a, fpoint b, double half);
  // A steep segment, a..b clipped, column by column.
  void columns(fpoint a, fpoint b, double half);
  void disc(fpoint p, double radius);
  void merge_columns();
  void blend(canvas& c, uint32_t color);
  // Marks pixels x0 .. x1 of row y as holding coverage.
  void touch(int y, int x0, int x1);

  // Which blocks of `block` pixels of each row hold coverage, `words_` bit words a row: the
  // blend visits only those.
  static constexpr std::size_t block = 64;

  std::vector<uint8_t> coverage_;
  std::vector<uint64_t> dirty_;
  std::size_t words_ = 0;
  int width_ = 0, height_ = 0;
  clip_box clip_;
  int y_lo_ = 0, y_hi_ = -1;
  // A dense stroke's steep segments raise cells of their own, column after column
  // (`column_apart_` cells a column, sixteen more than its rows), merged into coverage_ before
  // the blend: down a column the rows lie side by side. column_rows_ holds each column's rows
  // that may be raised, columns_lo_ .. columns_hi_ the columns that may hold some.
  struct row_span {
    int lo = 1 << 30, hi = -1;
  };
  bool dense_ = false;  // this stroke's steep segments go to columns_
  // A dense stroke is drawn in two passes: the segments but those steep and leaning (whose
  // distance changes a level within sixteen rows), then those.
  enum class stroke_pass { all, upright, leaning };
  stroke_pass pass_ = stroke_pass::all;
  std::vector<uint8_t> columns_;
  std::size_t column_apart_ = 0;
  std::vector<row_span> column_rows_;
  int columns_lo_ = 0, columns_hi_ = -1;
  bool wide_ = false;
};

}  // namespace aview::plot
