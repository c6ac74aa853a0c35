// The plot window under Wine, driven by messages.
//  1. paint_plot renders into a memory bitmap: curves in their colour, gaps, empty data.
//  2. The status notification reports the cursor and the nearest point.
//  3. Wheel zoom keeps the point under the cursor; back and forward walk the views.
//  4. Rectangle zoom, pan, double-click and Home fit, scale commands, new data.
//  5. WM_PRINTCLIENT and the PNG export give the pixels the paint routine gives.
//  6. Values written while on show: the data and the error view draw what a fresh window draws.
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "aview/core/written_ranges.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/plot_window_state.h"
#include "aview/win32/dib_surface.h"
#include "tests/support/gui_wait.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t first_curve_colour = 0x1F5FBF;

using test_support::pump_until;

array_snapshot vector_table(std::vector<double> x, std::vector<double> y) {
  array_snapshot a;
  a.name = "test";
  a.rows = 2;
  a.columns = static_cast<int32_t>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) a.values.push_back(x[i]), a.values.push_back(y[i]);
  return a;
}

array_snapshot runge_like(int n = 1000) {
  std::vector<double> x, y;
  for (int j = 0; j < n; ++j) {
    double t = -5 + 10.0 * j / (n - 1);
    x.push_back(t);
    y.push_back(1 / (1 + t * t));
  }
  return vector_table(x, y);
}

struct bitmap {
  dib_surface dib;
  bitmap(int w, int h) { EXPECT_TRUE(dib.resize(w, h)); }
  uint32_t at(int x, int y) const { return dib.bits()[y * dib.width() + x] & 0xFFFFFF; }
  int count(uint32_t colour) const {
    int n = 0;
    for (int i = 0; i < dib.width() * dib.height(); ++i) n += (dib.bits()[i] & 0xFFFFFF) == colour;
    return n;
  }
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> p(dib.bits(), dib.bits() + dib.width() * dib.height());
    for (auto& v : p) v &= 0xFFFFFF;
    return p;
  }
};

TEST(PaintPlot, DrawsCurveGridAndTextIntoAMemoryBitmap) {
  bitmap b(640, 400);
  auto data = runge_like();
  paint_plot(b.dib.dc(), RECT{0, 0, 640, 400}, data, {});
  GdiFlush();
  EXPECT_GT(b.count(first_curve_colour), 300) << "the curve's solid pixels";
  EXPECT_EQ(b.at(2, 2), 0xFFFFFFu);
  // Text left of the plot (tick labels) is there: some dark pixels in the left margin.
  int dark = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 60; ++x) dark += (b.at(x, y) & 0xFF) < 0x80;
  EXPECT_GT(dark, 50);
}

TEST(PaintPlot, GapsAndDegenerateData) {
  const struct {
    const char* what;
    array_snapshot data;
    bool curve_expected;
  } cases[] = {
      {"NaN and infinities", vector_table({0, 1, 2, nan, 4, 5}, {1, INFINITY, 2, 3, -INFINITY, 2}),
       false},
      {"single point", vector_table({3}, {4}), true},
      {"constant row", vector_table({1, 2, 3, 4}, {2, 2, 2, 2}), true},
      {"all NaN", vector_table({nan, nan}, {nan, nan}), false},
      {"no columns", array_snapshot{}, false},
  };
  for (const auto& c : cases) {
    bitmap b(320, 240);
    paint_plot(b.dib.dc(), RECT{0, 0, 320, 240}, c.data,
               {plot_mode::vector, y_scale::linear, true});
    GdiFlush();
    if (c.curve_expected) {
      EXPECT_GT(b.count(first_curve_colour), 5) << c.what;
    }
    EXPECT_GT(b.dib.width() * b.dib.height() - b.count(0xFFFFFF), 100)
        << c.what << ": something (axes or a message) is drawn";
  }
}

// Values at the ends of the doubles and indices past int32: the picture has the curve, and
// painting it writes inside the bitmap (it once filled the zero line megabytes past it).
TEST(PaintPlot, ExtremeDataIsDrawnInsideTheBitmap) {
  array_snapshot high_bound = vector_table({1, 2, 3}, {1, 3, 2});
  high_bound.rows = 1, high_bound.column_lower = 2147483646;
  high_bound.values = {1, 3, 2};
  const struct {
    const char* what;
    array_snapshot data;
    plot_mode mode;
  } cases[] = {
      {"x straddling 0 beyond 2.3e305", vector_table({-3e305, 0, 3e305}, {1, 2, 3}),
       plot_mode::vector},
      {"x at the largest doubles", vector_table({-1.7e308, 0, 1.7e308}, {3, 1, 2}),
       plot_mode::vector},
      {"y alternating +-1e308", vector_table({0, 1, 2, 3}, {1e308, -1e308, 1e308, -1e308}),
       plot_mode::vector},
      {"lower bound 2147483646", high_bound, plot_mode::graph},
  };
  for (const auto& c : cases) {
    bitmap b(640, 400);
    paint_plot(b.dib.dc(), RECT{0, 0, 640, 400}, c.data, {c.mode, y_scale::linear, true});
    GdiFlush();
    EXPECT_GT(b.count(first_curve_colour), 20) << c.what << ": the curve is drawn";
  }
}

// A plain DIB at the origin is drawn into directly, anything else through the back buffer:
// both give the same pixels.
TEST(PaintPlot, DirectAndBufferedPathsAgree) {
  auto data = runge_like();
  bitmap direct(500, 300), offset(600, 300);
  paint_plot(direct.dib.dc(), RECT{0, 0, 500, 300}, data, {});
  paint_plot(offset.dib.dc(), RECT{100, 0, 600, 300}, data, {});
  GdiFlush();
  int differ = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 500; ++x) {
      if (direct.at(x, y) != offset.at(x + 100, y) && differ < 5)
        ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << direct.at(x, y) << " vs "
                      << offset.at(x + 100, y);
      differ += direct.at(x, y) != offset.at(x + 100, y);
    }
  EXPECT_EQ(differ, 0) << "pixels that differ";
  EXPECT_GT(direct.count(first_curve_colour), 200);
}

// Twice the DPI: text, margins and lines grow with it.
TEST(PaintPlot, ScalesWithTheDpi) {
  auto data = runge_like();
  bitmap normal(800, 500), doubled(800, 500);
  paint_plot(normal.dib.dc(), RECT{0, 0, 800, 500}, data, {});
  plot_options high;
  high.dpi = 192;
  paint_plot(doubled.dib.dc(), RECT{0, 0, 800, 500}, data, high);
  GdiFlush();
  // The first column of the frame's left edge: the margin for the tick labels.
  auto frame_left = [](const bitmap& b) {
    for (int x = 0; x < 400; ++x)
      if (b.at(x, 250) == 0x8A9099) return x;
    return -1;
  };
  int a = frame_left(normal), b = frame_left(doubled);
  ASSERT_GT(a, 0);
  EXPECT_GT(b, a * 3 / 2) << "left margin at 96 dpi " << a << ", at 192 dpi " << b;
  EXPECT_GT(doubled.count(first_curve_colour), normal.count(first_curve_colour) * 3 / 2)
      << "thicker curve";
}

// A parent that records what the plot tells it.
struct parent_window {
  HWND hwnd = nullptr;
  HWND plot = nullptr;
  plot_status_notify last{};
  int notifications = 0;
  std::vector<WPARAM> forwarded_keys;

  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<parent_window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && m == WM_NOTIFY) {
      auto* n = reinterpret_cast<const NMHDR*>(l);
      if (n->code == plot_notify_status) {
        self->last = *reinterpret_cast<const plot_status_notify*>(l);
        ++self->notifications;
      }
      return 0;
    }
    if (self && m == WM_KEYDOWN) {
      self->forwarded_keys.push_back(w);
      return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }

  parent_window() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlotTestParent";
    RegisterClassW(&wc);
    // A popup without a caption is not given to a window manager, so it closes at once.
    hwnd = CreateWindowExW(0, L"PlotTestParent", L"plot test", WS_POPUP | WS_VISIBLE, 10, 10, 700,
                           500, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // A fresh plot child for each test; the parent stays, as a destroyed top-level window
  // waits for a window manager under Wine.
  void new_plot() {
    if (plot) DestroyWindow(plot);
    last = {}, notifications = 0, forwarded_keys.clear();
    plot = create_plot_window(hwnd, 77);
    MoveWindow(plot, 0, 0, 640, 440, TRUE);
  }
  ~parent_window() { DestroyWindow(hwnd); }
  parent_window(const parent_window&) = delete;
  parent_window& operator=(const parent_window&) = delete;

  // Moves the mouse to a client pixel of the plot and returns what the plot reported.
  plot_status_notify move(int x, int y) {
    int before = notifications;
    SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    EXPECT_GT(notifications, before);
    return last;
  }
  void wheel(int x, int y, int delta, WPARAM keys = 0) {
    POINT p{x, y};
    ClientToScreen(plot, &p);
    SendMessageW(plot, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MAKELPARAM(p.x, p.y));
  }
  void drag(UINT down, UINT up, WPARAM keys, POINT a, POINT b) {
    SendMessageW(plot, down, keys, MAKELPARAM(a.x, a.y));
    SendMessageW(plot, WM_MOUSEMOVE, keys, MAKELPARAM((a.x + b.x) / 2, (a.y + b.y) / 2));
    SendMessageW(plot, WM_MOUSEMOVE, keys, MAKELPARAM(b.x, b.y));
    SendMessageW(plot, up, 0, MAKELPARAM(b.x, b.y));
  }
};

class PlotWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { parent = new parent_window; }
  static void TearDownTestSuite() {
    delete parent;
    parent = nullptr;
  }
  void SetUp() override {
    parent->new_plot();
    ASSERT_NE(w.plot, nullptr);
    set_plot_data(w.plot, &data, plot_mode::vector);
    ASSERT_TRUE(pump_until([&] { return GetUpdateRect(w.plot, nullptr, FALSE) == FALSE; }));
    s = get_plot_state(w.plot);
    ASSERT_GT(s.area.right - s.area.left, 300);
  }
  // Pixel of a data point under the current view (x linear, y linear).
  POINT pixel_of(double x, double y) const {
    plot_state t = get_plot_state(w.plot);
    double px = t.area.left + (x - t.x0) * (t.area.right - t.area.left) / (t.x1 - t.x0);
    double py = t.area.bottom - (y - t.y0) * (t.area.bottom - t.area.top) / (t.y1 - t.y0);
    return {static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))};
  }

  array_snapshot data = vector_table({0, 1, 2, 3, 4}, {0, 10, 0, 5, nan});
  static parent_window* parent;
  parent_window& w = *parent;
  plot_state s;
};

parent_window* PlotWindow::parent = nullptr;

TEST_F(PlotWindow, FitsTheDataAtFirst) {
  EXPECT_TRUE(s.fitted);
  EXPECT_EQ(s.x0, 0);
  EXPECT_EQ(s.x1, 4);
  EXPECT_LT(s.y0, 0);
  EXPECT_GT(s.y1, 10);
  EXPECT_FALSE(s.can_back);
  EXPECT_EQ(s.scale, y_scale::linear);
}

TEST_F(PlotWindow, StatusReportsCursorAndNearestPoint) {
  POINT p = pixel_of(1, 10);
  plot_status_notify n = w.move(p.x + 3, p.y + 2);
  EXPECT_EQ(n.header.idFrom, 77u);
  ASSERT_TRUE(n.cursor_inside);
  EXPECT_NEAR(n.cursor_x, 1, 0.05);
  ASSERT_TRUE(n.has_nearest);
  EXPECT_EQ(n.column, 2);  // lower bound 1
  EXPECT_EQ(n.row, 2);
  EXPECT_EQ(n.x, 1);
  EXPECT_EQ(n.y, 10);
  EXPECT_NE(std::wstring(n.text).find(L"column 2"), std::wstring::npos) << n.text;
  // The NaN at column 5 is never the nearest point.
  p = pixel_of(4, 0);
  n = w.move(p.x, p.y);
  ASSERT_TRUE(n.has_nearest);
  EXPECT_EQ(n.column, 4) << n.text;
  // Outside the plot area: no cursor coordinates.
  n = w.move(2, 2);
  EXPECT_FALSE(n.cursor_inside);
  EXPECT_FALSE(n.has_nearest);
}

TEST_F(PlotWindow, WheelZoomKeepsThePointUnderTheCursorAndHistoryWalksBack) {
  POINT p = pixel_of(3, 5);
  w.wheel(p.x, p.y, WHEEL_DELTA * 2);
  plot_state z = get_plot_state(w.plot);
  EXPECT_FALSE(z.fitted);
  EXPECT_NEAR(z.x1 - z.x0, 4 * 0.85 * 0.85, 1e-9);
  plot_status_notify n = w.move(p.x, p.y);
  EXPECT_NEAR(n.cursor_x, 3, 0.02);
  EXPECT_NEAR(n.cursor_y, 5, 0.05);
  w.wheel(p.x, p.y, WHEEL_DELTA);  // notches in a row are one step back
  ASSERT_TRUE(run_plot_command(w.plot, cmd_back));
  plot_state b = get_plot_state(w.plot);
  EXPECT_TRUE(b.fitted);
  EXPECT_FALSE(run_plot_command(w.plot, cmd_back));
  ASSERT_TRUE(run_plot_command(w.plot, cmd_forward));
  EXPECT_NEAR(get_plot_state(w.plot).x1 - get_plot_state(w.plot).x0, 4 * std::pow(0.85, 3), 1e-9);
  // Ctrl zooms x only.
  double y_span = get_plot_state(w.plot).y1 - get_plot_state(w.plot).y0;
  w.wheel(p.x, p.y, WHEEL_DELTA, MK_CONTROL);
  EXPECT_NEAR(get_plot_state(w.plot).y1 - get_plot_state(w.plot).y0, y_span, 1e-9);
}

TEST_F(PlotWindow, RectangleZoomPanAndFit) {
  POINT a = pixel_of(1, 2), b = pixel_of(3, 8);
  w.drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, a, b);
  plot_state z = get_plot_state(w.plot);
  const double px_x = 4.0 / (s.area.right - s.area.left);  // data units per pixel before
  EXPECT_NEAR(z.x0, 1, px_x);
  EXPECT_NEAR(z.x1, 3, px_x);
  EXPECT_NEAR(z.y0, 2, 0.05);
  EXPECT_NEAR(z.y1, 8, 0.05);
  EXPECT_TRUE(z.can_back);

  // Right drag by 100 pixels to the right: the content follows, the view moves left.
  POINT c{(z.area.left + z.area.right) / 2, (z.area.top + z.area.bottom) / 2};
  w.drag(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, c, {c.x + 100, c.y});
  plot_state p = get_plot_state(w.plot);
  double per_px = (z.x1 - z.x0) / (z.area.right - z.area.left);
  EXPECT_NEAR(p.x0, z.x0 - 100 * per_px, 1e-9);
  EXPECT_NEAR(p.y0, z.y0, 1e-9);

  // A click without a drag changes nothing.
  w.drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, c, c);
  EXPECT_EQ(get_plot_state(w.plot).x0, p.x0);

  SendMessageW(w.plot, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  EXPECT_TRUE(get_plot_state(w.plot).fitted);
  ASSERT_TRUE(run_plot_command(w.plot, cmd_back));
  EXPECT_EQ(get_plot_state(w.plot).x0, p.x0);
  ASSERT_TRUE(run_plot_command(w.plot, cmd_fit));
  EXPECT_TRUE(get_plot_state(w.plot).fitted);
}

// The plot decodes only the keys the viewer's command table does not have (the arrows pan);
// the table's shortcuts, and keys nobody uses, go on to the parent and change nothing here.
TEST_F(PlotWindow, KeysItDoesNotUseGoToTheParent) {
  const WPARAM frame_keys[] = {VK_F1,        VK_HOME, VK_BACK, VK_ADD, VK_OEM_PLUS, VK_SUBTRACT,
                               VK_OEM_MINUS, 'M',     'C',     'L',    'O',         'S'};
  ASSERT_TRUE(run_plot_command(w.plot, cmd_zoom_in));
  const plot_state before = get_plot_state(w.plot);
  for (const WPARAM key : frame_keys) SendMessageW(w.plot, WM_KEYDOWN, key, 0);
  ASSERT_EQ(w.forwarded_keys.size(), std::size(frame_keys));
  for (std::size_t i = 0; i < std::size(frame_keys); ++i)
    EXPECT_EQ(w.forwarded_keys[i], frame_keys[i]) << i;
  const plot_state after = get_plot_state(w.plot);
  EXPECT_EQ(after.x0, before.x0);
  EXPECT_EQ(after.y0, before.y0);
  EXPECT_EQ(after.markers, before.markers);
  EXPECT_EQ(after.scale, before.scale);

  const struct {
    WPARAM key;
    double dx, dy;  // the view's move, in spans
  } pans[] = {{VK_LEFT, -0.1, 0}, {VK_RIGHT, 0.1, 0}, {VK_UP, 0, 0.1}, {VK_DOWN, 0, -0.1}};
  for (const auto& pan : pans) {
    const plot_state a = get_plot_state(w.plot);
    SendMessageW(w.plot, WM_KEYDOWN, pan.key, 0);
    const plot_state b = get_plot_state(w.plot);
    EXPECT_NEAR(b.x0 - a.x0, pan.dx * (a.x1 - a.x0), 1e-9 * (a.x1 - a.x0)) << pan.key;
    EXPECT_NEAR(b.y0 - a.y0, pan.dy * (a.y1 - a.y0), 1e-9 * (a.y1 - a.y0)) << pan.key;
  }
  EXPECT_EQ(w.forwarded_keys.size(), std::size(frame_keys)) << "the arrows are the plot's";
}

// A view that is not on show takes new data only when shown again; should the snapshot's
// values move meanwhile (a refresh), it draws them where they are now, never where they
// were: the old place here holds nothing drawable.
TEST_F(PlotWindow, ValuesThatMovedAreReadWhereTheyAreNow) {
  std::vector<double> old_place = std::move(data.values);
  data.values = old_place;
  std::fill(old_place.begin(), old_place.end(), nan);
  const std::vector<uint8_t> moved = plot_window_png(w.plot, 400, 300);
  HWND fresh = create_plot_window(w.hwnd, 77);
  ASSERT_NE(fresh, nullptr);
  set_plot_data(fresh, &data, plot_mode::vector);
  const std::vector<uint8_t> drawn_anew = plot_window_png(fresh, 400, 300);
  DestroyWindow(fresh);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved, drawn_anew);
}

TEST_F(PlotWindow, NewDataKeepsAZoomAndRefitsAFit) {
  array_snapshot taller = vector_table({0, 1, 2, 3, 4}, {0, 100, 0, 5, 1});
  set_plot_data(w.plot, &taller, plot_mode::vector);
  plot_state a = get_plot_state(w.plot);
  EXPECT_TRUE(a.fitted);
  EXPECT_GT(a.y1, 100);

  run_plot_command(w.plot, cmd_zoom_in);
  plot_state zoomed = get_plot_state(w.plot);
  set_plot_data(w.plot, &data, plot_mode::vector);
  plot_state b = get_plot_state(w.plot);
  EXPECT_EQ(b.x0, zoomed.x0);
  EXPECT_EQ(b.y1, zoomed.y1);
  ASSERT_TRUE(run_plot_command(w.plot, cmd_fit));
  EXPECT_LT(get_plot_state(w.plot).y1, 11);

  set_plot_data(w.plot, &data, plot_mode::graph);  // another view: fitted afresh
  plot_state g = get_plot_state(w.plot);
  EXPECT_TRUE(g.fitted);
  EXPECT_EQ(g.x0, 1);  // columns 1..5
  EXPECT_EQ(g.x1, 5);
}

// "-" pressed over a thousand times, on a linear and then on a log axis: the view stops
// growing at the end of the doubles, every paint and the PNG come through, and the log
// axis's ticks stay few (they used to double in number with each press).
TEST_F(PlotWindow, ZoomingFarOutStopsAndKeepsPainting) {
  array_snapshot wide = vector_table({-3, 0, 3}, {0.5, 2, 40});
  set_plot_data(w.plot, &wide, plot_mode::vector);
  for (y_scale scale : {y_scale::linear, y_scale::log}) {
    if (scale == y_scale::log) {
      ASSERT_TRUE(run_plot_command(w.plot, cmd_y_log));
    }
    for (int i = 0; i < 1100; ++i) {
      run_plot_command(w.plot, cmd_zoom_out);
      if (i % 100 == 99) {
        ASSERT_TRUE(pump_until([&] { return GetUpdateRect(w.plot, nullptr, FALSE) == FALSE; }))
            << "press " << i;
      }
    }
    plot_state z = get_plot_state(w.plot);
    EXPECT_TRUE(std::isfinite(z.x0) && std::isfinite(z.x1) && z.x0 < z.x1);
    EXPECT_LT(z.x0, -1e306) << "grew until an end reached the largest doubles";
    EXPECT_GT(z.x1, 1e306);
    std::vector<uint8_t> png = plot_window_png(w.plot, 400, 300);
    EXPECT_GT(png.size(), 100u);
  }
}

TEST_F(PlotWindow, ScaleCommands) {
  std::vector<double> x, y;
  for (int k = 0; k <= 40; ++k)
    x.push_back(k), y.push_back(std::pow(10.0, -4 + k * 0.25) * (k % 2 ? -1 : 1));
  array_snapshot wide = vector_table(x, y);
  set_plot_data(w.plot, &wide, plot_mode::vector);
  EXPECT_TRUE(get_plot_state(w.plot).symlog_suggested);
  plot_status_notify hint = w.move(1, 1);  // outside the plot area: the hint
  EXPECT_NE(std::wstring(hint.text).find(L"symlog"), std::wstring::npos) << hint.text;
  ASSERT_TRUE(run_plot_command(w.plot, cmd_y_symlog));
  plot_state sl = get_plot_state(w.plot);
  EXPECT_EQ(sl.scale, y_scale::symlog);
  EXPECT_LT(sl.y0, -1e5);
  EXPECT_GT(sl.y1, 1e5);
  EXPECT_FALSE(run_plot_command(w.plot, cmd_y_symlog));
  ASSERT_TRUE(run_plot_command(w.plot, cmd_y_log));
  EXPECT_EQ(get_plot_state(w.plot).scale, y_scale::log);

  array_snapshot negative = vector_table({0, 1}, {-1, -2});
  set_plot_data(w.plot, &negative, plot_mode::vector);
  EXPECT_EQ(get_plot_state(w.plot).scale, y_scale::linear) << "log cannot show it";
  EXPECT_FALSE(get_plot_state(w.plot).log_possible);
  EXPECT_FALSE(run_plot_command(w.plot, cmd_y_log));
}

TEST_F(PlotWindow, TheLogAxisSaysHowManyValuesItLeavesOut) {
  const struct {
    std::vector<double> y;
    const wchar_t* said;  // null: nothing said
  } cases[] = {
      {{1, 2, 3, 4}, nullptr},
      {{1, 0, 3, 4}, L"Log axis: 1 value \u2264 0 left out."},
      {{1, -2, 0, 4, -1}, L"Log axis: 3 values \u2264 0 left out."},
  };
  for (const auto& c : cases) {
    std::vector<double> x;
    for (std::size_t i = 0; i < c.y.size(); ++i) x.push_back(static_cast<double>(i));
    array_snapshot table = vector_table(x, c.y);
    set_plot_data(w.plot, &table, plot_mode::vector);
    ASSERT_TRUE(run_plot_command(w.plot, cmd_y_log));
    const std::wstring outside = w.move(1, 1).text;
    const plot_state t = get_plot_state(w.plot);
    const std::wstring inside =
        w.move((t.area.left + t.area.right) / 2, (t.area.top + t.area.bottom) / 2).text;
    for (const std::wstring& text : {outside, inside}) {
      if (c.said)
        EXPECT_NE(text.find(c.said), std::wstring::npos) << text;
      else
        EXPECT_EQ(text.find(L"Log axis"), std::wstring::npos) << text;
    }
    ASSERT_TRUE(run_plot_command(w.plot, cmd_y_linear));
    EXPECT_EQ(std::wstring(w.move(1, 1).text).find(L"Log axis"), std::wstring::npos);
  }
}

// The x axis of a fitted view labels both ends of the data (-5 and 5 for the program's
// table) at the viewer's sizes, from small to large.
TEST(PlotLayout, TheXAxisLabelsBothEndsOfTheData) {
  const array_snapshot data = runge_like();
  const plot_series series = make_series(data, plot_mode::vector);
  render_input in;
  in.series = &series;
  in.view = fit_view(series, in.transform);
  render_cache cache;
  HDC dc = CreateCompatibleDC(nullptr);
  for (int width = 500; width <= 1900; width += 40) {
    const layout l = compute_layout(dc, in, width, 500, cache);
    bool low = false, high = false;
    for (const tick& t : l.x_ticks)
      if (t.major) low = low || t.at == -5, high = high || t.at == 5;
    EXPECT_TRUE(low && high) << "width " << width;
  }
  DeleteDC(dc);
}

// The legend goes to the corner the curves leave free: both rows of a rising table fill the
// top right and bottom left, so it goes to the top left.
TEST(PlotLayout, TheLegendCoversTheFewestPoints) {
  std::vector<double> x, y;
  for (int j = 0; j < 400; ++j) x.push_back(j), y.push_back(j * 1.01);
  const array_snapshot data = vector_table(x, y);
  const plot_series series = make_series(data, plot_mode::graph);
  ASSERT_EQ(series.curves.size(), 2u);
  render_input in;
  in.series = &series;
  in.view = fit_view(series, in.transform);
  render_cache cache;
  HDC dc = CreateCompatibleDC(nullptr);
  const layout l = compute_layout(dc, in, 640, 440, cache);
  prepare_lines(l, in, cache);
  const legend_box box = place_legend(dc, l, in, cache);
  DeleteDC(dc);
  ASSERT_TRUE(box.shown);
  ASSERT_EQ(box.entries.size(), 2u);
  EXPECT_LT(box.x0, (l.map.area.left + l.map.area.right) / 2) << "left half";
  EXPECT_LT(box.y0, (l.map.area.top + l.map.area.bottom) / 2) << "top half";
  for (const polylines& lines : cache.drawn.lines)
    for (const fpoint& p : lines.points)
      EXPECT_FALSE(p.x >= box.x0 && p.x <= box.x0 + box.w && p.y >= box.y0 && p.y <= box.y0 + box.h)
          << "a point under the legend at " << p.x << ", " << p.y;
}

// The window draws the array's name above the plot: the top margin holds text then.
TEST_F(PlotWindow, TheArraysNameIsTheTitle) {
  auto dark_rows_on_top = [&] {
    const plot_state t = get_plot_state(w.plot);
    RECT r{};
    GetClientRect(w.plot, &r);
    bitmap b(r.right, r.bottom);
    render_plot_window(w.plot, b.dib.dc(), r);
    GdiFlush();
    int dark = 0;
    for (int y = 0; y < t.area.top - 2; ++y)
      for (int x = 0; x < r.right; ++x) dark += (b.at(x, y) & 0xFF) < 0x80;
    return dark;
  };
  array_snapshot named = runge_like();
  named.name = "Lagrange interpolation";
  set_plot_data(w.plot, &named, plot_mode::vector);
  EXPECT_GT(dark_rows_on_top(), 40);
  named.name.clear();
  set_plot_data(w.plot, &named, plot_mode::vector);
  EXPECT_EQ(dark_rows_on_top(), 0) << "no name, no title";
}

// Reads a PNG back through WIC into 32-bit BGRX pixels.
std::vector<uint32_t> decode_png(const std::vector<uint8_t>& png, UINT& width, UINT& height) {
  std::vector<uint32_t> out;
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
    return out;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* conv = nullptr;
  if (SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()),
                                             static_cast<DWORD>(png.size()))) &&
      SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                 &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&conv)) &&
      SUCCEEDED(conv->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                 nullptr, 0, WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(conv->GetSize(&width, &height))) {
    out.resize(static_cast<std::size_t>(width) * height);
    if (FAILED(conv->CopyPixels(nullptr, width * 4, width * height * 4,
                                reinterpret_cast<BYTE*>(out.data()))))
      out.clear();
  }
  for (IUnknown* u : std::initializer_list<IUnknown*>{conv, frame, decoder, stream, factory})
    if (u) u->Release();
  for (auto& v : out) v &= 0xFFFFFF;
  return out;
}

// A few values of a large array written while it is on show: the window follows the
// elements written, and then draws exactly what a window given the new values draws, on a
// linear and on a log axis, wherever the write falls and whatever it does to the range.
TEST_F(PlotWindow, AfterAWriteItDrawsWhatAFreshWindowOnTheNewValuesDraws) {
  struct write {
    const char* what;
    int32_t rows;
    std::size_t element;  // from the end where `from_end`
    bool from_end;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const write writes[] = {
      {"the first y", 1, 0, false, 0.75},
      {"the last y", 1, 1, true, -0.5},
      {"the last y of a block", 1, 7, false, 0.9},
      {"a new maximum that moves the range", 1, 3000, false, 4},
      {"a new minimum", 2, 2 * 3000 + 1, false, -3},
      {"a NaN", 2, 2 * 1234 + 1, false, nan},
      {"an infinity", 1, 4095, false, inf},
      {"the maximum taken back into the range", 1, 2500, false, 0.1},
      {"x of a 2-row array, still rising", 2, 2 * 10, false, -4.999},
      {"x of a 2-row array, turning back", 2, 2 * 10, false, 4},
  };
  for (bool log : {false, true})
    for (const write& c : writes) {
      SCOPED_TRACE(testing::Message() << c.what << (log ? ", log axis" : ""));
      array_snapshot a;
      a.name = "large";
      a.rows = c.rows, a.columns = 6000;
      for (int32_t j = 0; j < a.columns; ++j) {
        const double t = -5 + 10.0 * j / (a.columns - 1);
        if (c.rows == 2) a.values.push_back(t);
        a.values.push_back(j == 2500 ? 2.0 : 1 / (1 + t * t) + 0.01 * std::sin(j * 12.9898));
      }
      note_replaced(a);
      w.new_plot();
      set_plot_data(w.plot, &a, plot_mode::vector);
      if (log) {
        ASSERT_TRUE(run_plot_command(w.plot, cmd_y_log));
      }
      bitmap before(640, 440);
      render_plot_window(w.plot, before.dib.dc(), RECT{0, 0, 640, 440});

      const std::size_t at = c.from_end ? a.values.size() - c.element : c.element;
      a.values[at] = c.value;
      note_written(a, {{at, at + 1}});
      set_plot_data(w.plot, &a, plot_mode::vector);
      bitmap followed(640, 440);
      render_plot_window(w.plot, followed.dib.dc(), RECT{0, 0, 640, 440});

      array_snapshot copy = a;
      HWND fresh = create_plot_window(w.hwnd, 78);
      MoveWindow(fresh, 0, 0, 640, 440, FALSE);
      ShowWindow(fresh, SW_HIDE);
      set_plot_data(fresh, &copy, plot_mode::vector);
      if (log) {
        ASSERT_TRUE(run_plot_command(fresh, cmd_y_log));
      }
      bitmap anew(640, 440);
      render_plot_window(fresh, anew.dib.dc(), RECT{0, 0, 640, 440});
      GdiFlush();
      const plot_state p = get_plot_state(w.plot), q = get_plot_state(fresh);
      DestroyWindow(fresh);
      EXPECT_EQ(p.y0, q.y0);
      EXPECT_EQ(p.y1, q.y1);
      EXPECT_EQ(p.x0, q.x0);
      EXPECT_EQ(p.x1, q.x1);
      const std::vector<uint32_t> got = followed.pixels(), want = anew.pixels();
      std::size_t differ = 0;
      for (std::size_t i = 0; i < want.size(); ++i) differ += got[i] != want[i];
      EXPECT_EQ(differ, 0u) << "pixels that differ from a fresh window's";
      EXPECT_GT(followed.count(first_curve_colour), 200);
    }
}

// The same in the error view: its errors follow the columns written instead of being
// computed again, and the picture, the view, the legend's largest errors and the status
// line are then those of a fresh window on the new values.
TEST_F(PlotWindow, AfterAWriteTheErrorViewShowsWhatAFreshWindowShows) {
  struct write {
    const char* what;
    std::size_t element;
    double value;
  };
  const write writes[] = {
      {"a y", 2 * 700 + 1, 0.4},
      {"the largest error's y lowered", 2 * 2500 + 1, 0.1},
      {"the largest error's y raised", 2 * 2500 + 1, 3},
      {"a NaN at the largest error", 2 * 2500 + 1, nan},
      {"x, still rising", 2 * 10, -4.999},
      {"x, turning back", 2 * 10, 4},
  };
  for (bool log : {false, true})
    for (const write& c : writes) {
      SCOPED_TRACE(testing::Message() << c.what << (log ? ", log axis" : ""));
      array_snapshot a;
      a.name = "large";
      a.rows = 2, a.columns = 6000;
      for (int32_t j = 0; j < a.columns; ++j) {
        const double t = -5 + 10.0 * j / (a.columns - 1);
        a.values.push_back(t);
        a.values.push_back(1 / (1 + t * t) + (j == 2500 ? 1.5 : 0.01 * std::sin(j * 12.9898)));
      }
      note_replaced(a);
      // Both windows as the user sets them up: the formula typed, then E, then O.
      const auto show_errors = [&](HWND plot) {
        plot_window_state& state = *state_of(plot);
        EXPECT_TRUE(set_formula(state, "1/(1+x^2)"));
        EXPECT_TRUE(run_plot_command(plot, cmd_error_view));
        if (log) {
          EXPECT_TRUE(run_plot_command(plot, cmd_y_log));
        }
        return &state;
      };
      w.new_plot();
      set_plot_data(w.plot, &a, plot_mode::vector);
      const plot_window_state* shown = show_errors(w.plot);
      bitmap before(640, 440);
      render_plot_window(w.plot, before.dib.dc(), RECT{0, 0, 640, 440});
      const std::size_t computed = shown->reference.errors.computed();

      a.values[c.element] = c.value;
      note_written(a, {{c.element, c.element + 1}});
      set_plot_data(w.plot, &a, plot_mode::vector);
      const std::wstring status = w.last.text;
      bitmap followed(640, 440);
      render_plot_window(w.plot, followed.dib.dc(), RECT{0, 0, 640, 440});
      plot_legend legend;
      get_plot_legend(w.plot, legend);
      EXPECT_EQ(shown->reference.errors.computed(), computed) << "followed, not computed anew";

      array_snapshot copy = a;
      HWND fresh = create_plot_window(w.hwnd, 78);
      MoveWindow(fresh, 0, 0, 640, 440, FALSE);
      ShowWindow(fresh, SW_HIDE);
      set_plot_data(fresh, &copy, plot_mode::vector);
      show_errors(fresh);
      const std::wstring fresh_status = w.last.text;
      bitmap anew(640, 440);
      render_plot_window(fresh, anew.dib.dc(), RECT{0, 0, 640, 440});
      plot_legend fresh_legend;
      get_plot_legend(fresh, fresh_legend);
      GdiFlush();
      const plot_state p = get_plot_state(w.plot), q = get_plot_state(fresh);
      DestroyWindow(fresh);
      EXPECT_EQ(p.scale, log ? y_scale::log : y_scale::linear);
      EXPECT_EQ(p.y0, q.y0);
      EXPECT_EQ(p.y1, q.y1);
      EXPECT_EQ(p.x0, q.x0);
      EXPECT_EQ(p.x1, q.x1);
      EXPECT_EQ(status, fresh_status);
      EXPECT_EQ(status.rfind(L"max |error| ", 0), 0u) << status;
      ASSERT_EQ(legend.lines, fresh_legend.lines);
      for (int i = 0; i < legend.lines; ++i)
        EXPECT_EQ(std::wstring(legend.line[i].text), fresh_legend.line[i].text);
      const std::vector<uint32_t> got = followed.pixels(), want = anew.pixels();
      std::size_t differ = 0;
      for (std::size_t i = 0; i < want.size(); ++i) differ += got[i] != want[i];
      EXPECT_EQ(differ, 0u) << "pixels that differ from a fresh window's";
      EXPECT_GT(followed.count(first_curve_colour), 200);
    }
}

TEST_F(PlotWindow, PrintClientAndPngShowWhatTheWindowShows) {
  auto big = runge_like();
  set_plot_data(w.plot, &big, plot_mode::vector);
  bitmap direct(500, 300), printed(500, 300);
  render_plot_window(w.plot, direct.dib.dc(), RECT{0, 0, 500, 300});
  GdiFlush();
  EXPECT_GT(direct.count(first_curve_colour), 200);
  RECT rc;
  GetClientRect(w.plot, &rc);
  bitmap client(rc.right, rc.bottom);
  SendMessageW(w.plot, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(client.dib.dc()), PRF_CLIENT);
  GdiFlush();
  EXPECT_GT(client.count(first_curve_colour), 200);

  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) || true);
  std::vector<uint8_t> png = plot_window_png(w.plot, 500, 300);
  ASSERT_FALSE(png.empty());
  UINT pw = 0, ph = 0;
  std::vector<uint32_t> decoded = decode_png(png, pw, ph);
  ASSERT_EQ(pw, 500u);
  ASSERT_EQ(ph, 300u);
  std::vector<uint32_t> expect = direct.pixels();
  ASSERT_EQ(decoded.size(), expect.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < expect.size(); ++i) differ += decoded[i] != expect[i];
  EXPECT_EQ(differ, 0u) << "pixels that differ between the PNG and the rendering";
  CoUninitialize();
}

}  // namespace
}  // namespace aview::plot
