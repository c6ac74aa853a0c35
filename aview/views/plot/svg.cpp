/*
 * Renders the plot as SVG text: it lays the plot out on a memory device context, so text is
 * measured as on screen, then replays the same drawing routine on an svg_renderer.
 */
#include "aview/views/plot/svg.h"

#include <cmath>

#include "aview/views/plot/plot_draw.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/svg_renderer.h"

namespace aview::plot {
namespace {

std::wstring face_of(HDC dc, HFONT font) {
  selection f(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  return face;
}

}  // namespace

std::string render_svg(const render_input& in, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return {};
  render_cache c;
  const plot_layout l = lay_out_plot(dc, in, width, height, c);
  // Point sizes become pixels at the input's dpi: at 96 dpi, 9 pt is 12 px and 10.5 pt is 14 px.
  const svg_fonts fonts{face_of(dc, c.text.get()), std::round(9.0 * in.dpi / 72),
                        std::round(10.5 * in.dpi / 72), l.frame.m.text_ascent,
                        l.frame.m.title_ascent};
  DeleteDC(dc);
  svg_renderer r(width, height, fonts);
  draw_plot(r, l, in);
  return r.finish();
}

}  // namespace aview::plot
