// Renders the Vector view of Runge tables computed with the engine into PNG files:
//   aview_screenshot OUTPUT_DIR
// degree 10 with equidistant and Chebyshev nodes, degree 50 equidistant on a symlog axis, and
// the Graph view of the degree-10 table.
#include <windows.h>

#include <cstdio>
#include <string>

#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/png.h"
#include "aview/win32/dib_surface.h"
#include "interp/interp.h"

using namespace aview::plot;
using aview::dib_surface;

namespace {

aview::array_snapshot runge_snapshot(int32_t type, int32_t degree) {
  aview::array_snapshot a;
  a.name = "Lagrange interpolation";
  a.rows = 2, a.columns = grid_points;
  a.values.assign(2 * grid_points, 0.0);
  // Column by column, element (1, 1) first, as the viewer reads the plot table.
  runge_table(type, degree, {reinterpret_cast<uintptr_t>(a.values.data()), -24, 8, 16});
  return a;
}

bool write_png(const std::wstring& dir, const wchar_t* name, int32_t type, int32_t degree,
               y_scale scale, plot_mode mode = plot_mode::vector) {
  const int width = 1280, height = 800;
  dib_surface image;
  if (!image.resize(width, height)) return false;
  aview::array_snapshot table = runge_snapshot(type, degree);
  plot_options options;
  options.scale = scale;
  options.mode = mode;
  // The title the viewer draws: the array's name.
  const std::wstring title(table.name.begin(), table.name.end());
  options.title = title.c_str();
  paint_plot(image.dc(), RECT{0, 0, width, height}, table, options);
  GdiFlush();
  auto png = encode_png(reinterpret_cast<const uint8_t*>(image.bits()), width, height, width * 4);
  std::wstring path = dir + L"\\" + name;
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  ok = std::fclose(f) == 0 && ok;
  std::printf("%ls: %zu bytes\n", path.c_str(), png.size());
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  set_fp_environment();
  std::wstring dir = argc > 1 ? argv[1] : L".";
  bool ok =
      write_png(dir, L"vector-equidistant-10.png", subdivision_equidistant, 10, y_scale::linear);
  ok = write_png(dir, L"vector-chebyshev-10.png", subdivision_chebyshev, 10, y_scale::linear) && ok;
  ok = write_png(dir, L"vector-equidistant-50-symlog.png", subdivision_equidistant, 50,
                 y_scale::symlog) &&
       ok;
  ok = write_png(dir, L"graph-equidistant-10.png", subdivision_equidistant, 10, y_scale::linear,
                 plot_mode::graph) &&
       ok;
  return ok ? 0 : 1;
}
