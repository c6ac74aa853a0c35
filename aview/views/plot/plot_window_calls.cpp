// The plot window's public functions, each on the state a view holds and on a window: the
// window form finds the window's state and asks it.
#include <cwchar>
#include <iterator>

#include "aview/views/plot/plot_compare.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/plot_window_state.h"
#include "aview/views/plot/png.h"
#include "aview/views/plot/svg.h"

namespace aview::plot {

// Draws with a fresh render_cache on each call, so nothing laid out here lands in the state's own
// cache; only input_of touches the state, to follow moved values.
void render_state(plot_window_state& s, HDC dc, const RECT& area) {
  render_cache cache;
  render_plot(dc, area, input_of(s), cache);
}

std::vector<uint8_t> state_png(plot_window_state& s, int width, int height, int scale) {
  // Anything outside a positive size and a scale of 1 to 4 gives an empty vector; for example 400
  // x 300 at scale 2 renders an 800 x 600 bitmap.
  if (width <= 0 || height <= 0 || scale < 1 || scale > 4) return {};
  width *= scale, height *= scale;
  render_cache cache;
  dib_surface target;
  if (!target.resize(width, height)) return {};
  render_input in = input_of(s);
  in.dpi *= scale;  // the same picture with more pixels: text and lines scale too
  render_plot(target.dc(), RECT{0, 0, width, height}, in, cache);
  // GDI may batch its drawing, so it is flushed before the DIB's bits are read.
  GdiFlush();
  // The pixels go to the encoder as 32-bit values, width * 4 bytes from one row to the next.
  return encode_png(reinterpret_cast<const uint8_t*>(target.bits()), width, height, width * 4);
}

std::string state_svg(plot_window_state& s, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  return render_svg(input_of(s), width, height);
}

void state_legend(const plot_window_state& s, plot_legend& legend) {
  // The reset leaves every line past the copied ones zeroed and the count at 0 when the cache
  // holds none; the loop stops at the shortest of the cache's lines, its rows and the fixed legend
  // array.
  legend = {};
  const auto& lines = s.cache.legend_lines;
  const auto& rows = s.cache.legend_rows;
  for (std::size_t i = 0; i < lines.size() && i < rows.size() && i < std::size(legend.line); ++i) {
    plot_legend_line& out = legend.line[i];
    // wcsncpy copies at most size - 1 characters and leaves the last one as the reset left it,
    // zero, so a long label is cut short but still terminated.
    wcsncpy(out.text, lines[i].text().c_str(), std::size(out.text) - 1);
    out.colour = lines[i].colour;
    out.hidden = lines[i].hidden;
    out.place = rows[i];
    legend.lines = static_cast<int>(i + 1);
  }
}

void set_plot_data(HWND plot, const array_snapshot* data, plot_mode mode) {
  // A window with no state stored makes each of these window-form functions do nothing, or return
  // false or an empty value.
  if (plot_window_state* s = state_of(plot)) set_data(*s, data, mode);
}

void set_plot_earlier(HWND plot, std::shared_ptr<run_list> runs, const std::string& shown_at) {
  if (plot_window_state* s = state_of(plot)) set_earlier(*s, std::move(runs), shown_at);
}

bool run_plot_command(HWND plot, command_id command) {
  plot_window_state* s = state_of(plot);
  return s ? run_command(*s, command) : false;
}

plot_state get_plot_state(HWND plot) {
  const plot_window_state* s = state_of(plot);
  return s ? report(*s) : plot_state{};
}

void render_plot_window(HWND plot, HDC dc, const RECT& area) {
  if (plot_window_state* s = state_of(plot)) render_state(*s, dc, area);
}

std::vector<uint8_t> plot_window_png(HWND plot, int width, int height, int scale) {
  plot_window_state* s = state_of(plot);
  return s ? state_png(*s, width, height, scale) : std::vector<uint8_t>{};
}

std::string plot_window_svg(HWND plot, int width, int height) {
  plot_window_state* s = state_of(plot);
  return s ? state_svg(*s, width, height) : std::string{};
}

void get_plot_legend(HWND plot, plot_legend& legend) {
  // Cleared here as well, so the caller gets an empty legend when the window has no state.
  legend = {};
  if (const plot_window_state* s = state_of(plot)) state_legend(*s, legend);
}

}  // namespace aview::plot
