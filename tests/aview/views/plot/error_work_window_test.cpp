// The reference formula's errors worked out off the viewer's thread, in a plot window driven
// by messages:
//  1. the data drawn meanwhile and the progress told; the errors taken the same to the bit as
//     computed at once, also where values were written while they were worked out;
//  2. Esc and a new formula stop the work at once, and nothing of it arrives after;
//  3. no message of the window takes long while a heavy formula is worked out and values are
//     written again and again.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "aview/core/written_ranges.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/plot_window_state.h"
#include "bench/clock.h"
#include "tests/support/gui_wait.h"

namespace aview::plot {
namespace {

using test_support::pump_until;

// sin(sin(...sin(x)...)): about a microsecond and a half a point.
std::string nested_sin(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "sin(";
  text += "x";
  for (int i = 0; i < depth; ++i) text += ")";
  return text;
}

// x on [-5, 5] and y near f = sin(sin(...)) nested a few deep, with noise.
array_snapshot grid_table(int columns) {
  array_snapshot a;
  a.name = "large";
  a.rows = 2, a.columns = columns;
  for (int j = 0; j < columns; ++j) {
    const double x = -5 + 10.0 * j / (columns - 1);
    a.values.push_back(x);
    a.values.push_back(std::sin(x) + 0.01 * std::sin(j * 12.9898));
  }
  note_replaced(a);
  return a;
}

struct status_parent {
  HWND hwnd = nullptr, plot = nullptr;
  std::wstring text;
  static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<status_parent*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == plot_notify_status) {
      self->text = reinterpret_cast<const plot_status_notify*>(l)->text;
      return 0;
    }
    if (m == WM_KEYDOWN) return 0;
    return DefWindowProcW(h, m, w, l);
  }
  status_parent() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ErrorWorkTestParent";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"error work test", WS_POPUP | WS_VISIBLE, 10, 10,
                           700, 500, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    plot = create_plot_window(hwnd, 77);
    MoveWindow(plot, 0, 0, 640, 440, TRUE);
  }
  ~status_parent() { DestroyWindow(hwnd); }
  status_parent(const status_parent&) = delete;
  status_parent& operator=(const status_parent&) = delete;
  plot_window_state& state() const { return *state_of(plot); }
};

bool starts_with(const std::wstring& s, const std::wstring& head) {
  return s.compare(0, head.size(), head) == 0;
}

// The errors of the table on show for the formula, as they are now, or null.
std::shared_ptr<const error_cache::entry> current_errors(const plot_window_state& s) {
  return s.reference.f ? s.reference.errors.find(current_key(s), s.reference.f->text()) : nullptr;
}

bool work_done(const plot_window_state& s) {
  return current_errors(s) != nullptr && s.reference.job && s.reference.job->idle();
}

bool same_bits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

void expect_same_values(const plot_series& got, const plot_series& want) {
  ASSERT_EQ(got.points(), want.points());
  ASSERT_EQ(got.curves.size(), want.curves.size());
  std::size_t differ = 0;
  for (std::size_t p = 0; p < want.points(); ++p) {
    differ += !same_bits(got.x[p], want.x[p]);
    for (std::size_t k = 0; k < want.curves.size(); ++k)
      differ += !same_bits(got.curves[k].y[p], want.curves[k].y[p]);
  }
  EXPECT_EQ(differ, 0u) << "values not the same to the bit";
}

// The window's errors against those computed at once from a copy of the values now.
void expect_as_computed_at_once(const plot_window_state& s, const array_snapshot& a, bool sizes) {
  const auto got = current_errors(s);
  ASSERT_NE(got, nullptr);
  array_snapshot copy = a;
  const plot_series t = make_series(copy, plot_mode::vector, true);
  error_cache at_once;
  const error_key key{0, &copy, copy.revision, t.points()};
  const error_cache::entry& want = at_once.of(key, t, *s.reference.f);
  if (sizes) at_once.shown(key, t, *s.reference.f, y_scale::log);
  expect_same_values(got->errors, want.errors);
  ASSERT_EQ(got->magnitudes_made, sizes);
  if (sizes) expect_same_values(got->magnitudes, want.magnitudes);
  ASSERT_EQ(got->largest.size(), want.largest.size());
  for (std::size_t k = 0; k < want.largest.size(); ++k) {
    EXPECT_EQ(got->largest[k].point, want.largest[k].point);
    EXPECT_TRUE(same_bits(got->largest[k].value, want.largest[k].value));
  }
}

TEST(ErrorWorkWindow, TheErrorsTakenAreThoseComputedAtOnceAlsoAfterWritesWhileWorking) {
  status_parent w;
  plot_window_state& s = w.state();
  array_snapshot a = grid_table(200000);
  set_plot_data(w.plot, &a, plot_mode::vector);
  s.reference.at_once = 0;  // however small the work, off the thread
  ASSERT_TRUE(set_formula(s, nested_sin(20)));
  ASSERT_TRUE(run_plot_command(w.plot, cmd_error_view));
  // Meanwhile the data is drawn, and the status line says how far the work is.
  ASSERT_TRUE(s.reference.job && s.reference.job->working());
  EXPECT_EQ(&shown_series(s, y_scale::linear), &s.series);
  EXPECT_TRUE(starts_with(w.text, L"Working out the error\u2026 ")) << w.text;

  // Values written while it works: a y in a block done or about to be, one far on, x.
  const std::size_t written[] = {2 * 10 + 1, 2 * 150000 + 1, 2 * 5000};
  for (std::size_t at : written) {
    a.values[at] += 0.5;
    note_written(a, {{at, at + 1}});
    set_plot_data(w.plot, &a, plot_mode::vector);
    test_support::pump_pending();
  }
  ASSERT_TRUE(pump_until([&] { return work_done(s); }, 60000)) << w.text;
  EXPECT_NE(&shown_series(s, y_scale::linear), &s.series) << "the errors drawn";
  EXPECT_TRUE(starts_with(w.text, L"max |error| ")) << w.text;
  expect_as_computed_at_once(s, a, false);

  // The log axis's sizes are worked out the same way, from the errors made.
  ASSERT_TRUE(run_plot_command(w.plot, cmd_y_log));
  ASSERT_TRUE(
      pump_until([&] { return work_done(s) && current_errors(s)->magnitudes_made; }, 60000));
  expect_as_computed_at_once(s, a, true);

  // A write after: only the blocks written are worked out again, from the errors there.
  a.values[2 * 7 + 1] = 3;
  note_written(a, {{2 * 7 + 1, 2 * 7 + 2}});
  set_plot_data(w.plot, &a, plot_mode::vector);
  ASSERT_TRUE(pump_until([&] { return work_done(s); }, 60000));
  expect_as_computed_at_once(s, a, true);
}

TEST(ErrorWorkWindow, EscAndANewFormulaStopTheWorkAtOnce) {
  status_parent w;
  plot_window_state& s = w.state();
  array_snapshot a = grid_table(400000);
  set_plot_data(w.plot, &a, plot_mode::vector);
  ASSERT_TRUE(set_formula(s, nested_sin(29)));
  ASSERT_TRUE(run_plot_command(w.plot, cmd_error_view));
  ASSERT_TRUE(s.reference.job && s.reference.job->working()) << "the work is too heavy for once";

  // Esc: stopped before it returns, and nothing of it arrives after.
  const double t0 = now_ms();
  SendMessageW(w.plot, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_LT(now_ms() - t0, 100.0);
  EXPECT_TRUE(s.reference.job->idle());
  EXPECT_TRUE(starts_with(w.text, L"The error was not worked out (Esc).")) << w.text;
  for (int i = 0; i < 5; ++i) {
    RedrawWindow(w.plot, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    test_support::pump_pending();
  }
  EXPECT_TRUE(s.reference.job->idle()) << "asked again, nothing starts after Esc";
  EXPECT_EQ(current_errors(s), nullptr);
  EXPECT_EQ(&shown_series(s, y_scale::linear), &s.series);

  // The same formula entered again works it out again; a new one replaces that work at once.
  ASSERT_TRUE(set_formula(s, nested_sin(29)));
  ASSERT_TRUE(s.reference.job->working());
  const uint64_t generation = s.reference.job->generation();
  const std::string next = nested_sin(3);
  ASSERT_TRUE(set_formula(s, next));
  EXPECT_NE(s.reference.job->generation(), generation);
  ASSERT_TRUE(pump_until([&] { return work_done(s); }, 60000)) << w.text;
  EXPECT_EQ(current_errors(s)->formula, next);
  EXPECT_EQ(s.reference.errors.latest(0, nested_sin(29)), nullptr);
  expect_as_computed_at_once(s, a, false);
}

// The window's longest message while a heavy formula is worked out over a large table that is
// written again and again, a part at a time: far below the time the work takes, and within
// the viewer's bound. The error is there at the end.
TEST(ErrorWorkWindow, NoMessageTakesLongWhileAHeavyFormulaAndWritesGoOn) {
  status_parent w;
  plot_window_state& s = w.state();
  array_snapshot a = grid_table(400000);
  set_plot_data(w.plot, &a, plot_mode::vector);
  // The data drawn first: what that costs is the data's, not the work's.
  ASSERT_TRUE(pump_until([&] { return GetUpdateRect(w.plot, nullptr, FALSE) == FALSE; }));
  ASSERT_TRUE(set_formula(s, nested_sin(29)));
  ASSERT_TRUE(run_plot_command(w.plot, cmd_error_view));
  ASSERT_TRUE(s.reference.job && s.reference.job->working());
  double longest = 0;
  int writes = 0;
  const double start = now_ms();
  // A thousand columns written every 20 ms, as a program's watched writes arrive.
  for (double next_write = start; !work_done(s) && now_ms() - start < 120000;) {
    const double t0 = now_ms();
    if (t0 >= next_write) {
      const std::size_t from = static_cast<std::size_t>(writes % 390) * 1000;
      for (std::size_t j = from; j < from + 1000; ++j) a.values[2 * j + 1] += 1e-3;
      note_written(a, {{2 * from + 1, 2 * (from + 999) + 2}});
      set_plot_data(w.plot, &a, plot_mode::vector);
      ++writes;
      next_write = t0 + 20;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    longest = std::max(longest, now_ms() - t0);
    if (writes >= 200) break;  // the rest without writes, to the end of the work
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  ASSERT_TRUE(pump_until(
      [&] {
        const double t0 = now_ms();
        test_support::pump_pending();
        longest = std::max(longest, now_ms() - t0);
        return work_done(s);
      },
      120000))
      << w.text;
  EXPECT_LT(longest, 100.0) << "ms for the longest pass, " << writes << " writes";
  EXPECT_TRUE(starts_with(w.text, L"max |error| ")) << w.text;
  expect_as_computed_at_once(s, a, false);
}

}  // namespace
}  // namespace aview::plot
