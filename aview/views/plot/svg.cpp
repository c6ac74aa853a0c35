#include "aview/views/plot/svg.h"

#include <cmath>
#include <cstdio>

#include "aview/views/plot/grid.h"
#include "aview/views/plot/plot_layout.h"

namespace aview::plot {
namespace {

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  // Shortest form: "12.50" -> "12.5", "12.00" -> "12".
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string colour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

std::string colour_of_ref(COLORREF c) {
  return colour(static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c));
}

// UTF-8 with the characters XML gives a meaning escaped; other control characters dropped.
std::string text_of(const std::wstring& w) {
  std::string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const wchar_t ch = w[i];
    switch (ch) {
      case L'&':
        out += "&amp;";
        continue;
      case L'<':
        out += "&lt;";
        continue;
      case L'>':
        out += "&gt;";
        continue;
      case L'"':
        out += "&quot;";
        continue;
      default:
        break;
    }
    if (ch < 0x20 || ch == 0xFFFE || ch == 0xFFFF) continue;
    uint32_t code = static_cast<uint32_t>(ch);
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
        w[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(w[i + 1]) - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      continue;  // a lone surrogate has no UTF-8
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::wstring face_of(HDC dc, HFONT font) {
  selection f(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  return face;
}

// The pixel rows and columns GDI fills, as lines through their centres.
struct svg_writer {
  std::string out;

  void line(double x0, double y0, double x1, double y1, uint32_t rgb, double width = 1) {
    out += "<line x1=\"" + number(x0) + "\" y1=\"" + number(y0) + "\" x2=\"" + number(x1) +
           "\" y2=\"" + number(y1) + "\" stroke=\"" + colour(rgb) + "\"";
    if (width != 1) out += " stroke-width=\"" + number(width) + "\"";
    out += "/>\n";
  }
  // Pixels [x0, x1) x [y], one row.
  void row(int x0, int x1, int y, uint32_t rgb) { line(x0, y + 0.5, x1, y + 0.5, rgb); }
  void column(int x, int y0, int y1, uint32_t rgb) { line(x + 0.5, y0, x + 0.5, y1, rgb); }
  // Text whose top is at y, anchored at x.
  void text(double x, double y, const char* anchor, const std::wstring& s, COLORREF c,
            const char* extra = "") {
    out += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor +
           "\" fill=\"" + colour_of_ref(c) + "\"" + extra + ">" + text_of(s) + "</text>\n";
  }
};

}  // namespace

std::string render_svg(const render_input& in, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const bool empty = !in.series || in.series->curves.empty() || in.series->points() == 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return {};
  render_cache c;
  ensure_fonts(c, in.dpi);
  const std::wstring face = face_of(dc, c.text.get());
  const double font_px = std::round(9.0 * in.dpi / 72);
  const double title_px = std::round(10.5 * in.dpi / 72);
  svg_writer w;
  w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  w.out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\" font-family=\"" +
           text_of(face) + ", sans-serif\" font-size=\"" + number(font_px) + "px\">\n";
  w.out += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"" + colour(plot_background) + "\"/>\n";
  if (empty) {
    w.text(width / 2.0, height / 2.0, "middle", L"No data to plot", plot_text_colour);
    w.out += "</svg>\n";
    DeleteDC(dc);
    return w.out;
  }
  const layout l = compute_layout(dc, in, width, height, c);
  prepare_lines(l, in, c);
  const legend_box legend = place_legend(dc, l, in, c);
  DeleteDC(dc);
  const double s = l.m.s;
  const screen_rect& a = l.map.area;
  const int left = to_pixel(a.left), top = to_pixel(a.top), right = to_pixel(a.right),
            bottom = to_pixel(a.bottom);

  // The grid as draw_grid fills it: minor lines, then major, then the zero lines.
  w.out += "<g shape-rendering=\"crispEdges\">\n";
  for (bool major : {false, true}) {
    for (const auto& t : l.y_ticks) {
      if (t.major != major) continue;
      const int y = to_pixel(l.map.py(t.at));
      if (y > top && y < bottom) w.row(left + 1, right, y, major ? grid_major : grid_minor);
    }
    for (const auto& t : l.x_ticks) {
      if (t.major != major) continue;
      const int x = to_pixel(l.map.px(t.at));
      if (x > left && x < right) w.column(x, top + 1, bottom, major ? grid_major : grid_minor);
    }
  }
  if (l.map.view.y0 < 0 && l.map.view.y1 > 0) {
    const int y = to_pixel(l.map.py(0));
    if (y > top && y < bottom) w.row(left + 1, right, y, zero_line);
  }
  if (l.map.view.x0 < 0 && l.map.view.x1 > 0) {
    const int x = to_pixel(l.map.px(0));
    if (x > left && x < right) w.column(x, top + 1, bottom, zero_line);
  }
  w.out += "</g>\n";

  // The curves, clipped to the inside of the frame: one path each.
  w.out += "<clipPath id=\"plot-area\"><rect x=\"" + std::to_string(left + 1) + "\" y=\"" +
           std::to_string(top + 1) + "\" width=\"" + std::to_string(right - left - 1) +
           "\" height=\"" + std::to_string(bottom - top - 1) + "\"/></clipPath>\n";
  w.out +=
      "<g clip-path=\"url(#plot-area)\" fill=\"none\" stroke-linejoin=\"round\" "
      "stroke-linecap=\"round\">\n";
  for (const drawn_curve& k : drawn_curves(l, in, c)) {
    std::string d;
    std::size_t at = 0;
    for (std::size_t count : k.lines->counts) {
      for (std::size_t i = 0; i < count; ++i, ++at) {
        const fpoint& p = k.lines->points[at];
        d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + number(p.x) + " " + number(p.y);
      }
    }
    // Single points between gaps: a round-capped line of no length is a dot.
    for (const fpoint& p : k.lines->singles)
      d += (d.empty() ? "M" : " M") + number(p.x) + " " + number(p.y) + " l0 0";
    if (d.empty()) continue;
    w.out += "<path class=\"curve\" d=\"" + d + "\" stroke=\"" + colour(k.colour) +
             "\" stroke-width=\"" + number(k.width) + "\"/>\n";
    if (in.markers && k.on_show)
      for (std::size_t i = 0; i < k.x->size(); ++i) {
        const double u = in.transform.forward((*k.y)[i]);
        if (!std::isfinite((*k.x)[i]) || !std::isfinite(u)) continue;
        const fpoint p{l.map.px((*k.x)[i]), l.map.py(u)};
        if (!l.map.inside(p.x, p.y)) continue;
        w.out += "<circle cx=\"" + number(p.x) + "\" cy=\"" + number(p.y) + "\" r=\"" +
                 number(2.4 * s) + "\" fill=\"" + colour(k.colour) + "\"/>\n";
      }
  }
  w.out += "</g>\n";

  // Frame and tick marks.
  const int major_length = to_pixel(5 * s), minor_length = to_pixel(3 * s);
  w.out += "<g shape-rendering=\"crispEdges\">\n";
  w.out += "<rect x=\"" + number(left + 0.5) + "\" y=\"" + number(top + 0.5) + "\" width=\"" +
           std::to_string(right - left) + "\" height=\"" + std::to_string(bottom - top) +
           "\" fill=\"none\" stroke=\"" + colour(frame_colour) + "\"/>\n";
  for (const auto& t : l.y_ticks) {
    const int y = to_pixel(l.map.py(t.at));
    if (y >= top && y <= bottom)
      w.row(left - (t.major ? major_length : minor_length), left, y, frame_colour);
  }
  for (const auto& t : l.x_ticks) {
    const int x = to_pixel(l.map.px(t.at));
    if (x >= left && x <= right)
      w.column(x, bottom + 1, bottom + 1 + (t.major ? major_length : minor_length), frame_colour);
  }
  w.out += "</g>\n";

  // The legend.
  if (legend.shown) {
    w.out += "<rect x=\"" + number(legend.x0 + 0.5) + "\" y=\"" + number(legend.y0 + 0.5) +
             "\" width=\"" + std::to_string(legend.w - 1) + "\" height=\"" +
             std::to_string(legend.h - 1) + "\" fill=\"#ffffff\" fill-opacity=\"0.88\" stroke=\"" +
             colour(grid_major) + "\"/>\n";
    for (std::size_t i = 0; i < legend.entries.size(); ++i) {
      const RECT r = legend.row(i);
      const legend_entry& e = legend.entries[i];
      const double y = (r.top + r.bottom) / 2.0;
      w.line(legend.x0 + legend.pad, y, legend.x0 + legend.pad + legend.sample, y,
             e.hidden ? hidden_text_colour : e.colour, 2 * s);
      const COLORREF tc = e.hidden ? RGB(0xA0, 0xA4, 0xAA) : plot_text_colour;
      w.text(legend.x0 + legend.pad + legend.sample + legend.pad,
             r.top + (r.bottom - r.top - l.m.text_h) / 2 + l.m.text_ascent, "start", e.text, tc);
    }
  }

  // Tick labels, axis titles and the title, placed as draw_labels places them.
  const int th = l.m.text_h;
  for (const auto& t : l.y_ticks) {
    if (!t.major) continue;
    const int y = to_pixel(l.map.py(t.at));
    if (y < a.top - 1 || y > a.bottom + 1) continue;
    w.text(static_cast<int>(a.left - 5 * s - 6 * s), y - th / 2 + l.m.text_ascent, "end",
           with_minus_signs(t.label), plot_text_colour);
  }
  for (const auto& t : l.x_ticks) {
    if (!t.major) continue;
    const int x = to_pixel(l.map.px(t.at));
    if (x < a.left - 1 || x > a.right + 1) continue;
    w.text(x, static_cast<int>(a.bottom + 6 * s + 4 * s) + l.m.text_ascent, "middle",
           with_minus_signs(t.label), plot_text_colour);
  }
  w.text(static_cast<int>((a.left + a.right) / 2),
         static_cast<int>(a.bottom + 6 * s + 4 * s + th + 6 * s) + l.m.text_ascent, "middle",
         with_minus_signs(in.series->x_label), plot_text_colour);
  {
    // Turned a quarter left about its anchor, as the vertical font draws it.
    const double x = static_cast<int>(10 * s) + l.m.text_ascent,
                 y = static_cast<int>((a.top + a.bottom) / 2);
    const std::string turn = " transform=\"rotate(-90 " + number(x) + " " + number(y) + ")\"";
    w.text(x, y, "middle", y_title(in), plot_text_colour, turn.c_str());
  }
  if (in.title) {
    const std::string bold = " font-size=\"" + number(title_px) + "px\" font-weight=\"600\"";
    w.text(width / 2.0, static_cast<int>(7 * s) + l.m.title_ascent, "middle", in.title,
           plot_text_colour, bold.c_str());
  }
  w.out += "</svg>\n";
  return w.out;
}

}  // namespace aview::plot
