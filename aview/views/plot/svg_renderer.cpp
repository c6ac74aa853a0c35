/*
 * Builds an SVG document as one string. The constructor writes the header and the root with the
 * face and label size, each drawing call appends an element, and finish closes the root and hands
 * the string over. Clipping has state: whenever the region changes to less than the whole picture,
 * a new numbered clipPath is defined, and later elements refer to the latest one through
 * clipped(). Numbers are written with at most two decimals, colours as six hex digits, text as
 * escaped UTF-8.
 */
#include "aview/views/plot/svg_renderer.h"

#include <cstdio>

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
  // Only the low 24 bits are kept, as six lowercase hex digits.
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Encodes one code point in 1 to 4 bytes by range: U+00E9 becomes C3 A9.
void utf8(std::string& out, uint32_t code) {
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

}  // namespace

std::string xml_text(const std::wstring& w) {
  std::string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const wchar_t ch = w[i];
    switch (ch) {
      case L'&':
        out += "&amp;";
        // continue skips the checks and encoding below, which the entity does not need.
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
    // Tab and newline are among the control characters dropped.
    if (ch < 0x20 || ch == 0xFFFE || ch == 0xFFFF) continue;
    auto code = static_cast<uint32_t>(ch);
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
        w[i + 1] <= 0xDFFF) {
      // A high and low surrogate join into one code point: D83D DE00 gives 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600. The low half is consumed.
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(w[i + 1]) - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      continue;  // a lone surrogate has no UTF-8
    }
    utf8(out, code);
  }
  return out;
}

svg_renderer::svg_renderer(int width, int height, const svg_fonts& fonts)
    : width_(width), height_(height), fonts_(fonts), clip_{0, 0, width, height} {
  const std::string w = std::to_string(width), h = std::to_string(height);
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Spaces kept: a legend's note starts with the gap after its label.
  out_ +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" xml:space=\"preserve\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" +
      xml_text(fonts.face) + ", sans-serif\" font-size=\"" + number(fonts.label_px) + "px\">\n";
}

std::string svg_renderer::clipped() const {
  if (clip_ == pixel_rect{0, 0, width_, height_}) return {};
  // Refers to the most recently defined clipPath, which matches clip_ whenever clip_ is not the
  // whole picture.
  return " clip-path=\"url(#clip" + std::to_string(clips_) + ")\"";
}

void svg_renderer::clip(const pixel_rect& r) {
  // Returning to the whole picture only stores it and writes nothing. Each narrower change defines
  // a new id, even for a rect used before.
  if (r == clip_) return;
  clip_ = r;
  if (clipped().empty()) return;
  ++clips_;
  out_ += "<clipPath id=\"clip" + std::to_string(clips_) + "\"><rect x=\"" + std::to_string(r.x0) +
          "\" y=\"" + std::to_string(r.y0) + "\" width=\"" + std::to_string(r.x1 - r.x0) +
          "\" height=\"" + std::to_string(r.y1 - r.y0) + "\"/></clipPath>\n";
}

void svg_renderer::fill(const pixel_rect& r, uint32_t rgb, uint8_t alpha) {
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
  out_ += "<rect x=\"" + std::to_string(r.x0) + "\" y=\"" + std::to_string(r.y0) + "\" width=\"" +
          std::to_string(r.x1 - r.x0) + "\" height=\"" + std::to_string(r.y1 - r.y0) +
          "\" fill=\"" + colour(rgb) + "\"";
  // Alpha 128 gives fill-opacity 0.5.
  if (alpha != 255) out_ += " fill-opacity=\"" + number(alpha / 255.0) + "\"";
  out_ += " shape-rendering=\"crispEdges\"" + clipped() + "/>\n";
}

void svg_renderer::polyline(const fpoint* points, const std::size_t* counts, std::size_t parts,
                            const pen& p) {
  std::string d;
  for (std::size_t k = 0; k < parts; ++k)
    for (std::size_t i = 0; i < counts[k]; ++i, ++points)
      d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + number(points->x) + " " + number(points->y);
  if (d.empty()) return;
  out_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour(p.colour) +
          "\" stroke-width=\"" + number(p.width) +
          "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
  if (!p.dash.solid())
    out_ += " stroke-dasharray=\"" + number(p.dash.on) + " " + number(p.dash.off) + "\"";
  out_ += clipped() + "/>\n";
}

void svg_renderer::markers(const fpoint* at, std::size_t n, const marker_style& m) {
  if (n == 0) return;
  const std::string paint = m.shape == marker_shape::disc
                                ? " fill=\"" + colour(m.colour) + "\""
                                : " fill=\"none\" stroke=\"" + colour(m.colour) +
                                      "\" stroke-width=\"" + number(m.width) + "\"";
  // The paint and the clip sit on the group, so each circle carries only its place and radius.
  out_ += "<g" + paint + clipped() + ">\n";
  const std::string r = number(m.radius);
  for (std::size_t i = 0; i < n; ++i)
    out_ +=
        "<circle cx=\"" + number(at[i].x) + "\" cy=\"" + number(at[i].y) + "\" r=\"" + r + "\"/>\n";
  out_ += "</g>\n";
}

void svg_renderer::text(int x, int y, const std::wstring& s, const text_style& t) {
  const bool title = t.face == text_face::title;
  const int ascent = title ? fonts_.title_ascent : fonts_.label_ascent;
  double ax = x, ay = y;
  std::string extra;
  if (t.face == text_face::vertical) {
    // Turned a quarter left about its anchor, as the vertical font draws it.
    if (t.line == text_line::top) ax += ascent;
    extra = " transform=\"rotate(-90 " + number(ax) + " " + number(ay) + ")\"";
  } else if (t.line == text_line::top) {
    // SVG places text by its baseline, so a top-aligned line is moved down by the ascent to match
    // the screen.
    ay += ascent;
  }
  if (title) extra += " font-size=\"" + number(fonts_.title_px) + "px\" font-weight=\"600\"";
  const char* anchor = t.anchor == text_anchor::start    ? "start"
                       : t.anchor == text_anchor::middle ? "middle"
                                                         : "end";
  out_ += "<text x=\"" + number(ax) + "\" y=\"" + number(ay) + "\" text-anchor=\"" + anchor +
          "\" fill=\"" + colour(t.colour) + "\"" + extra + clipped() + ">" + xml_text(s) +
          "</text>\n";
}

void svg_renderer::open_group(const char* name) {
  out_ += "<g class=\"";
  out_ += name;
  out_ += "\">\n";
}

void svg_renderer::close_group() {
  out_ += "</g>\n";
}

std::string svg_renderer::finish() {
  out_ += "</svg>\n";
  // Moves the text out, so call it once, after all drawing.
  return std::move(out_);
}

}  // namespace aview::plot
