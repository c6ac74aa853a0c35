// The one drawing routine on its backends, under Wine.
//  1. The SVG, read by the system's XML reader, has every element the layout placed, at the
//     layout's coordinates: title, axis titles, tick labels, legend lines, one path per curve.
//  2. Markers of a dense curve are thinned like its lines: their count is bounded by pixels,
//     and so is the size of an SVG of millions of points.
//  3. A long label is cut with an ellipsis and its legend stays inside the plot; a label's
//     direction does not reach the note after it, on screen and in SVG.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "aview/views/plot/plot_draw.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/svg.h"
#include "aview/win32/dib_surface.h"
#include "tests/aview/views/plot/svg_reader.h"

namespace aview::plot {
namespace {

array_snapshot vector_table(const std::vector<double>& x, const std::vector<double>& y) {
  array_snapshot a;
  a.name = "test";
  a.rows = 2;
  a.columns = static_cast<int32_t>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) a.values.push_back(x[i]), a.values.push_back(y[i]);
  return a;
}

array_snapshot runge_like(int n, double wild) {
  std::vector<double> x, y;
  for (int j = 0; j < n; ++j) {
    const double t = -5 + 10.0 * j / (n - 1);
    x.push_back(t);
    y.push_back(1 / (1 + t * t) + wild * std::pow(t / 5, 10));
  }
  return vector_table(x, y);
}

std::vector<const element*> texts_in(const std::vector<element>& all, const wchar_t* group) {
  std::vector<const element*> out;
  for (const element& e : all)
    if (e.name == L"text" && e.in(group)) out.push_back(&e);
  return out;
}

// The layout's curves point into `cache`.
plot_layout lay_out(const render_input& in, int width, int height, render_cache& cache) {
  HDC dc = CreateCompatibleDC(nullptr);
  plot_layout l = lay_out_plot(dc, in, width, height, cache);
  DeleteDC(dc);
  return l;
}

// Everything an input needs that refers to series: kept alive by the test.
struct compared {
  plot_series now = make_series(runge_like(1000, 1.5), plot_mode::vector);
  plot_series before = make_series(runge_like(1000, -1), plot_mode::vector);
  plot_series oldest = make_series(runge_like(1000, 0.5), plot_mode::vector);
  render_input in;
  compared() {
    in.series = &now;
    in.compare = true;
    in.behind = {{&oldest, run_colour(1)}, {&before, run_colour(0)}};
    in.legend = {{L"Equidistant nodes", compare_now_colour(), false, L"  (now, 12:00:00)", {}},
                 {L"", run_colour(0), false, L"previous, 11:59:00", {}},
                 {L"Chebyshev <nodes>", run_colour(1), true, L"  (2 earlier)", {}}};
    in.view = fit_view(std::vector<const plot_series*>{&now, &before, &oldest}, in.transform);
    in.title = L"p(x) & \"f\"";
  }
};

TEST(SvgOfTheLayout, EveryPlacedElementIsWhereTheLayoutPutIt) {
  compared c;
  const int width = 820, height = 520;
  render_cache cache;
  const plot_layout l = lay_out(c.in, width, height, cache);
  std::wstring error;
  const std::vector<element> svg = read_svg(render_svg(c.in, width, height), error);
  ASSERT_EQ(error, L"");
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(svg.front().name, L"svg");
  EXPECT_EQ(svg.front().attributes.at(L"space"), L"preserve") << "the gap before a note kept";
  const int ascent = l.frame.m.text_ascent, title_ascent = l.frame.m.title_ascent;

  // Texts of a group against the layout's, with where the SVG puts their anchor.
  auto expect_texts = [&](const char* what, const wchar_t* group,
                          const std::vector<const placed_text*>& want, int dx, int dy) {
    const std::vector<const element*> got = texts_in(svg, group);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->text, want[i]->text) << what << " " << i;
      EXPECT_EQ(got[i]->number(L"x"), want[i]->x + dx) << what << " " << i;
      EXPECT_EQ(got[i]->number(L"y"), want[i]->y + dy) << what << " " << i;
    }
  };
  auto all_of = [](const std::vector<placed_text>& v) {
    std::vector<const placed_text*> p;
    for (const auto& t : v)
      if (!t.text.empty()) p.push_back(&t);
    return p;
  };
  expect_texts("title", L"title", {&l.title}, 0, title_ascent);
  expect_texts("x title", L"x-title", {&l.x_title}, 0, ascent);
  expect_texts("y title, turned", L"y-title", {&l.y_title}, ascent, 0);
  expect_texts("x tick labels", L"x-ticks", all_of(l.x_labels), 0, ascent);
  expect_texts("y tick labels", L"y-ticks", all_of(l.y_labels), 0, ascent);
  EXPECT_GE(l.x_labels.size(), 3u);
  EXPECT_GE(l.y_labels.size(), 3u);
  ASSERT_TRUE(l.legend.shown);
  std::vector<const placed_text*> legend;
  for (std::size_t i = 0; i < l.legend.entries.size(); ++i)
    for (const placed_text* t : {&l.legend.labels[i], &l.legend.notes[i]})
      if (!t->text.empty()) legend.push_back(t);
  expect_texts("legend lines", L"legend-text", legend, 0, ascent);
  EXPECT_EQ(texts_in(svg, L"legend-text")[0]->text, L"Equidistant nodes");
  // The hidden line is greyed, as on screen.
  EXPECT_EQ(texts_in(svg, L"legend-text").back()->attributes.at(L"fill"), L"#aaa4a0");

  // One path per curve drawn (the hidden run is not), starting where its polylines start, in
  // its colour.
  std::vector<const element*> paths;
  for (const element& e : svg)
    if (e.name == L"path" && e.in(L"curve")) paths.push_back(&e);
  ASSERT_EQ(paths.size(), l.curves.size());
  ASSERT_EQ(paths.size(), 3u);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::wstring& d = paths[i]->attributes.at(L"d");
    wchar_t* end = nullptr;
    const double x = std::wcstod(d.c_str() + 1, &end), y = std::wcstod(end, nullptr);
    const fpoint first = l.curves[i].lines->points.front();
    EXPECT_NEAR(x, first.x, 0.005) << "curve " << i;
    EXPECT_NEAR(y, first.y, 0.005) << "curve " << i;
    wchar_t colour[8];
    std::swprintf(colour, 8, L"#%06x", static_cast<unsigned>(l.curves[i].colour));
    EXPECT_EQ(paths[i]->attributes.at(L"stroke"), colour) << "curve " << i;
  }
}

// Counts what a picture draws, and keeps its texts.
struct recorder : renderer {
  std::vector<std::string> groups;
  std::size_t markers_drawn = 0;  // in the "markers" group
  struct said {
    int x, y;
    std::wstring text;
  };
  std::vector<said> texts;

  void clip(const pixel_rect&) override {}
  void fill(const pixel_rect&, uint32_t, uint8_t) override {}
  void polyline(const fpoint*, const std::size_t*, std::size_t, const pen&) override {}
  void markers(const fpoint*, std::size_t n, const marker_style&) override {
    if (!groups.empty() && groups.back() == "markers") markers_drawn += n;
  }
  void text(int x, int y, const std::wstring& s, const text_style&) override {
    texts.push_back({x, y, s});
  }
  void open_group(const char* name) override { groups.push_back(name); }
  void close_group() override { groups.pop_back(); }
};

TEST(Markers, ADenseCurveDrawsNoMoreMarkersThanItsColumnsHold) {
  const int width = 900, height = 500;
  const struct {
    const char* what;
    int points;
    bool thinned;  // fewer markers than points
  } cases[] = {{"sparse: every point", 60, false}, {"dense: per column", 2000000, true}};
  for (const auto& c : cases) {
    const plot_series s = make_series(runge_like(c.points, 2), plot_mode::vector);
    render_input in;
    in.series = &s;
    in.view = fit_view(s, in.transform);
    in.markers = true;
    render_cache cache;
    const plot_layout l = lay_out(in, width, height, cache);
    recorder r;
    draw_plot(r, l, in);
    const auto columns = static_cast<std::size_t>(l.frame.map.area.right - l.frame.map.area.left);
    if (c.thinned) {
      EXPECT_LE(r.markers_drawn, 8 * (columns + 2)) << c.what;
      EXPECT_GE(r.markers_drawn, columns) << c.what << ": a marker in every column";
    } else {
      EXPECT_EQ(r.markers_drawn, static_cast<std::size_t>(c.points)) << c.what;
    }
  }
}

TEST(Markers, AnSvgOfMillionsOfPointsIsAsLargeAsThePicture) {
  const int width = 900, height = 500;
  const struct {
    const char* what;
    bool gaps;  // every other value missing: lone points between gaps
  } cases[] = {{"two smooth rows", false}, {"every other value missing", true}};
  for (const auto& c : cases) {
    // Two rows of five million: the Graph view draws both.
    array_snapshot a;
    a.name = "huge";
    a.rows = 2;
    a.columns = 5000000;
    a.values.resize(2 * static_cast<std::size_t>(a.columns));
    for (std::size_t j = 0; j < static_cast<std::size_t>(a.columns); ++j) {
      const bool missing = c.gaps && j % 2 == 1;
      a.values[2 * j] = missing ? NAN : std::sin(static_cast<double>(j) * 1e-5);
      a.values[2 * j + 1] = missing ? NAN : std::cos(static_cast<double>(j) * 3e-6) * 2;
    }
    const plot_series s = make_series(a, plot_mode::graph);
    render_input in;
    in.series = &s;
    in.view = fit_view(s, in.transform);
    in.markers = true;
    const std::string svg = render_svg(in, width, height);
    // A few bytes a marker and a path point, some per pixel column and curve.
    EXPECT_LT(svg.size(), 2u * 1024 * 1024) << c.what;
    std::wstring error;
    std::size_t circles = 0;
    for (const element& e : read_svg(svg, error))
      circles += e.name == L"circle" && e.in(L"markers");
    EXPECT_EQ(error, L"") << c.what;
    EXPECT_GT(circles, 2u * 600) << c.what << ": markers on both curves";
  }
}

TEST(LegendLabels, ALongLabelIsCutAndItsLegendStaysInsideThePlot) {
  compared c;
  c.in.legend[0].label = std::wstring(30000, L'W');
  c.in.legend[2].label = L"x" + std::wstring(5000, L'\x0301');  // combining marks, no width
  for (int width : {420, 820, 1600}) {
    render_cache cache;
    const plot_layout l = lay_out(c.in, width, 500, cache);
    const legend_box& b = l.legend;
    ASSERT_TRUE(b.shown);
    const screen_rect& a = l.frame.map.area;
    EXPECT_GE(b.x0, a.left) << width;
    EXPECT_LE(b.x0 + b.w, a.right) << width;
    EXPECT_EQ(b.labels[0].text.back(), L'\x2026') << width << ": cut with an ellipsis";
    EXPECT_LT(b.labels[0].text.size(), 200u) << width;
    EXPECT_EQ(b.notes[0].text, L"  (now, 12:00:00)") << width << ": the note kept whole";
    recorder r;
    draw_plot(r, l, c.in);
    bool note_drawn = false;
    for (const auto& t : r.texts) note_drawn = note_drawn || t.text == b.notes[0].text;
    EXPECT_TRUE(note_drawn) << width;
  }
}

// Which pixels of line `i`'s note are ink (darker than any grid line or curve under the
// legend's veil), from the note's start to its end, a row after another;
// `columns` says how many a row.
std::vector<bool> note_ink(const render_input& in, int width, int height, std::size_t i,
                           int& columns) {
  render_cache cache;
  const plot_layout l = lay_out(in, width, height, cache);
  dib_surface image;
  EXPECT_TRUE(image.resize(width, height));
  render_cache painted;
  render_plot(image.dc(), RECT{0, 0, width, height}, in, painted);
  GdiFlush();
  const placed_text& note = l.legend.notes[i];
  {
    HDC dc = CreateCompatibleDC(nullptr);
    const selection font(dc, cache.text.get());
    columns = static_cast<int>(text_size(dc, note.text).cx);
    DeleteDC(dc);
  }
  std::vector<bool> out;
  for (int y = note.y; y < note.y + l.frame.m.text_h; ++y)
    for (int x = note.x; x < note.x + columns; ++x) {
      const uint32_t p = image.bits()[y * width + x];
      out.push_back((p & 0xFF) < 0xC0 || (p >> 8 & 0xFF) < 0xC0 || (p >> 16 & 0xFF) < 0xC0);
    }
  return out;
}

TEST(LegendLabels, ALabelsDirectionDoesNotReachTheNoteAfterIt) {
  const int width = 820, height = 520;
  compared plain;
  plain.in.title = nullptr;
  plain.in.legend[0].label = L"abc";
  int columns = 0;
  const std::vector<bool> ink = note_ink(plain.in, width, height, 0, columns);
  EXPECT_GT(std::count(ink.begin(), ink.end(), true), 50) << "the note is drawn";
  const struct {
    const char* what;
    const wchar_t* label;
    const wchar_t* in_svg;
  } cases[] = {
      {"a right-to-left override, never closed", L"abc\x202E", L"abc"},
      {"an override in the middle",
       L"abc\x202E"
       L"def",
       L"abcdef"},
      {"an isolate, never closed",
       L"\x2067"
       L"abc",
       L"abc"},
      {"Hebrew letters", L"\x05D0\x05D1\x05D2 abc", L"\x05D0\x05D1\x05D2 abc"},
  };
  for (const auto& c : cases) {
    compared with;
    with.in.title = nullptr;
    with.in.legend[0].label = c.label;
    int n = 0;
    const std::vector<bool> got = note_ink(with.in, width, height, 0, n);
    EXPECT_EQ(n, columns) << c.what;
    EXPECT_EQ(got, ink) << c.what << ": the note reads the same after any label";
    // The note's two spaces stay bare: the label ends where it was measured to.
    for (std::size_t k = 0; k < got.size(); ++k)
      if (static_cast<int>(k) % n < 4) {
        EXPECT_FALSE(got[k]) << c.what << ": ink at " << k;
      }
    // In SVG the note is text of its own.
    std::wstring error;
    const std::vector<element> svg = read_svg(render_svg(with.in, width, height), error);
    const std::vector<const element*> legend = texts_in(svg, L"legend-text");
    ASSERT_GE(legend.size(), 2u) << c.what;
    EXPECT_EQ(legend[0]->text, c.in_svg) << c.what;
    EXPECT_EQ(legend[1]->text, L"  (now, 12:00:00)") << c.what;
  }
}

// A curve that fills the plot from edge to edge leaves no free place inside it: the legend
// goes beside the plot where that leaves the plot most of its width, else below it, inside
// the picture and clear of the axis' texts. A curve with a free corner keeps it inside.
TEST(LegendOutside, WhereNoPlaceInsideIsFreeTheLegendGoesBesideOrBelow) {
  std::vector<double> x, y;
  for (int j = 0; j < 4000; ++j) x.push_back(j), y.push_back(j % 2 ? 1 : -1);
  compared c;
  const plot_series filling = make_series(vector_table(x, y), plot_mode::vector);
  enum class place { inside, beside, below };
  const struct {
    const char* what;
    const plot_series* series;
    int width;
    place where;
  } cases[] = {{"a free corner", &c.now, 820, place::inside},
               {"wide", &filling, 1400, place::beside},
               {"narrow", &filling, 520, place::below}};
  for (const auto& k : cases) {
    render_input in = c.in;
    in.series = k.series;
    in.behind.clear();
    in.view = fit_view(*k.series, in.transform);
    render_cache cache;
    const plot_layout l = lay_out(in, k.width, 600, cache);
    const legend_box& b = l.legend;
    ASSERT_TRUE(b.shown) << k.what;
    const screen_rect& a = l.frame.map.area;
    EXPECT_GE(b.x0, 0) << k.what;
    EXPECT_LE(b.x0 + b.w, k.width) << k.what;
    EXPECT_LE(b.y0 + b.h, 600) << k.what;
    switch (k.where) {
      case place::inside:
        EXPECT_GE(b.x0, a.left) << k.what;
        EXPECT_LE(b.x0 + b.w, a.right) << k.what;
        EXPECT_LE(b.y0 + b.h, a.bottom) << k.what;
        break;
      case place::beside:
        EXPECT_GT(b.x0, a.right + l.frame.m.s * 4) << k.what << ": beside, past the plot's edge";
        EXPECT_GT(a.right - a.left, 0.6 * (k.width - a.left)) << k.what;
        break;
      case place::below:
        EXPECT_GT(b.y0, l.x_title.y + l.frame.m.text_h) << k.what << ": below the x axis' name";
        break;
    }
    // The one drawing routine draws it there: its lines in the SVG where the layout put them.
    std::wstring error;
    const std::vector<element> svg = read_svg(render_svg(in, k.width, 600), error);
    EXPECT_EQ(error, L"") << k.what;
    const std::vector<const element*> texts = texts_in(svg, L"legend-text");
    ASSERT_FALSE(texts.empty()) << k.what;
    EXPECT_EQ(std::stod(texts[0]->attributes.at(L"x")), b.labels[0].x) << k.what;
    // The next frame of the same view is laid out inside first and then around the legend
    // again: the lines of both layouts are kept, and none is made anew.
    const uint64_t made = cache.lines_made;
    const plot_layout again = lay_out(in, k.width, 600, cache);
    EXPECT_EQ(cache.lines_made, made) << k.what;
    EXPECT_EQ(again.legend.x0, b.x0) << k.what;
    EXPECT_EQ(again.legend.y0, b.y0) << k.what;
  }
}

// Zoomed in and out and panned, a legend that went outside the plot is placed as in a fresh
// picture of the same view, inside or outside, and a new view makes the lines of one layout
// once the legend has gone outside: where it covers points wherever it would go inside, the
// lines of the layout inside are not needed to know it.
TEST(LegendOutside, ZoomedAndPannedItIsWhereAFreshPictureHasItWithOneSetOfLinesAView) {
  // Noise on the left, a level line on the right: the fitted view has free corners on the
  // right, the left half none.
  std::vector<double> x, y;
  for (int j = 0; j < 200000; ++j)
    x.push_back(j), y.push_back(j < 100000 ? std::sin(j * 12.9898) : 0);
  compared c;
  const plot_series half = make_series(vector_table(x, y), plot_mode::vector);
  render_input in = c.in;
  in.series = &half;
  in.behind.clear();
  const view_box fit = fit_view(half, in.transform);
  const view_box left = zoom_about(fit, 30000, 0, 0.25, 1);
  const view_box left_in = zoom_about(fit, 50000, 0.2, 0.2, 0.5);
  auto panned = [](view_box v, double by) {
    const double d = (v.x1 - v.x0) * by;
    v.x0 += d, v.x1 += d;
    return v;
  };
  const view_box views[] = {fit,
                            left,
                            fit,
                            left,
                            panned(left, 0.1),
                            panned(left, 0.2),
                            left_in,
                            panned(left_in, -0.1),
                            left_in,
                            fit,
                            panned(fit, 0.3)};
  render_cache kept;
  std::size_t outside = 0;
  std::vector<bool> went = {false, false};  // in each view so far
  for (std::size_t k = 0; k < std::size(views); ++k) {
    in.view = views[k];
    const uint64_t made = kept.lines_made;
    const plot_layout l = lay_out(in, 1400, 600, kept);
    render_cache fresh;
    const plot_layout f = lay_out(in, 1400, 600, fresh);
    // Two when the legend goes outside after two views with it inside.
    const bool was_outside = std::find(went.end() - 2, went.end(), true) != went.end();
    EXPECT_LE(kept.lines_made - made, was_outside ? 1u : 2u) << "view " << k;
    EXPECT_EQ(l.legend.x0, f.legend.x0) << "view " << k;
    EXPECT_EQ(l.legend.y0, f.legend.y0) << "view " << k;
    EXPECT_EQ(l.frame.map.area.right, f.frame.map.area.right) << "view " << k;
    EXPECT_EQ(l.frame.map.area.bottom, f.frame.map.area.bottom) << "view " << k;
    ASSERT_EQ(l.curves.size(), f.curves.size());
    for (std::size_t i = 0; i < l.curves.size(); ++i) {
      EXPECT_EQ(l.curves[i].lines->counts, f.curves[i].lines->counts) << "view " << k;
      ASSERT_EQ(l.curves[i].lines->points.size(), f.curves[i].lines->points.size());
      for (std::size_t p = 0; p < l.curves[i].lines->points.size(); ++p)
        ASSERT_EQ(l.curves[i].lines->points[p].y, f.curves[i].lines->points[p].y) << "view " << k;
    }
    went.push_back(f.frame.map.area.right < 1400 - 200);
    outside += went.back();
  }
  // Both ways were taken.
  EXPECT_GT(outside, 2u);
  EXPECT_LT(outside, std::size(views) - 2);
}

}  // namespace
}  // namespace aview::plot
