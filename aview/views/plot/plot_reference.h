// A reference formula in a plot window: the one-line box that takes it, the error view
// (every visible curve as its error to the formula), and what they add to the picture and
// the status text. Only the Vector view has an x for a formula.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aview/core/formula.h"
#include "aview/views/plot/error_job.h"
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
  // Errors that cost more than this (error_cost) are worked out off the viewer's thread by
  // `job`, one source at a time, the view showing the data or the last errors meanwhile.
  std::size_t at_once = error_cost_at_once;
  mutable std::unique_ptr<error_job> job;
  // Esc stopped the work: none starts again until a formula is entered or the view switched.
  bool halted = false;
  // Columns written while the job made the entry of the table on show: worked out after.
  std::vector<point_range> pending;
  bool pending_unknown = false;  // written without a word of where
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

// The key of the table on show's errors now, and of the earlier run at `index`.
error_key current_key(const plot_window_state& s);
error_key earlier_key(const plot_window_state& s, std::size_t index);
// The errors to show of a source (key.source 0: the table on show; else an earlier run's,
// whose series `keep` holds): those of its values now, worked out here when they cost
// little and else by the job; meanwhile the last ones of the same shape, or null (the data
// is shown). With `sizes`, only errors with their sizes for a log axis.
std::shared_ptr<const error_cache::entry> errors_of(const plot_window_state& s,
                                                    const error_key& key, const plot_series& series,
                                                    bool sizes,
                                                    std::shared_ptr<const void> keep = nullptr);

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
// What is being worked out and how far ("Working out the error\u2026 43 %"), or that Esc
// stopped it; empty otherwise.
std::wstring error_work_note(const plot_window_state& s);
// The error view's notes on points without an error (undefined_notes), for the status line.
std::vector<std::wstring> error_notes(const plot_window_state& s);

// The values the table on show reads are about to change: the work stops reading them
// (within a piece) and goes on once set_data said what was written.
void errors_data_changing(plot_window_state& s);
// set_data took a series anew: work on the one before is of no use.
void errors_series_replaced(plot_window_state& s);
// Esc: stops the work under way (true), and starts none until the formula is entered again
// or the error view switched; false when nothing was being worked out.
bool stop_error_work(plot_window_state& s);
// The window goes out of sight or away: the work under way is dropped.
void drop_error_work(plot_window_state& s);
// The job's messages (error_job.h).
void on_error_job_message(plot_window_state& s, UINT message, WPARAM generation);
// The writer of the error view's table as CSV (error_csv.h), with the formula as it is now;
// empty without a formula or data.
file_writer error_csv_writer(const plot_window_state& s);

}  // namespace aview::plot
