// A reference formula in a plot window: the one-line box that takes it, the error view
// (every visible curve as its error to the formula), and what they add to the picture and
// the status text. Only the Vector view has an x for a formula.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "aview/core/formula.h"
#include "aview/views/plot/error_series.h"
#include "aview/views/plot/reference_curve.h"
#include "aview/win32/io.h"

namespace aview::plot {

struct plot_window_state;
struct render_input;

struct reference_state {
  std::optional<formula> f;
  bool error_view = false;
  std::wstring title;  // the error view's title
  HWND box = nullptr;  // typing a formula
  mutable error_cache errors;
  mutable reference_curve curve;
};

// What is wrong with a text typed for a formula ("unknown name 'y' at 5"); empty when it
// is one, or blank (which removes the formula).
std::wstring formula_problem(const std::wstring& text);

bool formula_allowed(const plot_window_state& s);
// A formula for the window, or none for a blank text; false (and nothing changed) when the
// text is not a formula or the view has no x for one.
bool set_formula(plot_window_state& s, std::string_view text);
// The error view on or off; false when it cannot be (no formula) or is so already.
bool set_error_view(plot_window_state& s, bool on);

// Opens the box over the plot with the formula's text; Enter on a formula keeps it, on a
// blank text removes it, Esc or leaving the box keeps what was.
void open_formula_box(plot_window_state& s);
inline constexpr UINT msg_end_formula = WM_USER + 2;  // posted by the box
void end_formula_box(plot_window_state& s, bool keep);

// The series drawn for the table on show and for the earlier run at `index` of
// earlier_series: the data, or in the error view its errors on the axis `scale`.
const plot_series& shown_series(const plot_window_state& s, y_scale scale);
const plot_series& shown_earlier(const plot_window_state& s, std::size_t index, y_scale scale);
// The table on show was written in place and its series followed the elements written
// (follow_written): its errors follow them too, where they can.
void follow_written_errors(plot_window_state& s);
// Whether a log axis has anything to show: some y > 0, or in the error view some error that
// is not zero (the log axis draws their sizes).
bool log_possible(const plot_window_state& s);
// The formula's curve and legend line (not in the error view), the error view's title, and
// each legend line's largest error after its text; alone, a legend line per curve.
void add_reference_input(const plot_window_state& s, render_input& in);
// Each compared run's largest error after its legend line.
void add_run_numbers(const plot_window_state& s, render_input& in);
// The largest error of the table on show over its curves (the first curve on a tie), or
// none without a formula.
largest_error current_largest(const plot_window_state& s);
// Before the hover readout in the error view: "max |error| 1.91563 at x = -4.6997"; empty
// elsewhere.
std::wstring error_status_prefix(const plot_window_state& s);
// The writer of the error view's table as CSV (error_csv.h), with the formula as it is now;
// empty without a formula or data.
file_writer error_csv_writer(const plot_window_state& s);

}  // namespace aview::plot
