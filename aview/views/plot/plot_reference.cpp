/*
 * The reference formula of a vector plot: parsing it, setting it from a one-line box, and
 * switching between drawing it beside the data and drawing each curve's error against it, with the
 * render input's title, legend notes and error CSV following from that. The state lives in
 * s.reference: the formula f, error_view, the errors cache, the open box and the title. Each
 * change to what is drawn goes through redraw, which drops the cached polylines, bumps behind_key,
 * refits keeping the zoom and marks the window changed. Errors are found in the cache by an
 * error_key, one for the table on show and one for each earlier run.
 */
#include "aview/views/plot/plot_reference.h"

#include <algorithm>

#include "aview/views/plot/error_csv.h"
#include "aview/views/plot/plot_compare.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_window_state.h"
#include "aview/win32/line_box.h"

namespace aview::plot {
namespace {

// The first call only measures the byte count with no buffer, and the second fills it; a failed
// measure gives 0 or less, which max turns into an empty string.
std::string utf8_of(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring wide_of(const std::string& text) {
  if (text.empty()) return {};
  // The same two-pass measure and fill as utf8_of, the other way round.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Only spaces and tabs count as blank; an empty string is blank too, since find_first_not_of
// returns npos.
bool blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The picture's series, fit and profile follow what is drawn now.
void redraw(plot_window_state& s) {
  s.cache.forget_lines();
  ++s.behind_key;
  refit_keeping_zoom(s, false);
  changed(s);
}

bool showing_errors(const plot_window_state& s) {
  return s.reference.error_view && s.reference.f && formula_allowed(s);
}

// Keeps the found entry with the greatest value, the first one on ties; with none found the result
// has found false.
largest_error largest_of(const error_cache::entry& e) {
  largest_error best;
  for (const largest_error& l : e.largest)
    if (l.found && (!best.found || l.value > best.value)) best = l;
  return best;
}

error_key current_key(const plot_window_state& s) {
  // Id 0 stands for the table on show, keyed by its data, revision and point count, so a new
  // revision or a change of size misses the cache.
  return {0, s.data, s.revision, s.series.points()};
}

error_key earlier_key(const plot_window_state& s, std::size_t i) {
  // Earlier runs are keyed by their id, with no data and revision 0.
  return {s.earlier_ids[i], nullptr, 0, s.earlier_series[i]->points()};
}

}  // namespace

std::wstring formula_problem(const std::wstring& text) {
  const std::string bytes = utf8_of(text);
  // Blank text has no problem, since setting it clears the formula.
  if (blank(bytes)) return {};
  const formula_result r = parse_formula(bytes);
  // An empty result means the text parses.
  return r.value ? std::wstring() : wide_of(r.error.message());
}

bool formula_allowed(const plot_window_state& s) {
  return s.mode == plot_mode::vector;
}

bool set_formula(plot_window_state& s, std::string_view text) {
  if (!formula_allowed(s)) return false;
  // Blank text clears the formula, the error view and the cached errors, and redraws only when a
  // formula was set; it still counts as success.
  if (blank(text)) {
    const bool had = s.reference.f.has_value();
    s.reference.f.reset();
    s.reference.error_view = false;
    s.reference.errors.clear();
    if (had) redraw(s);
    return true;
  }
  formula_result r = parse_formula(text);
  if (!r.value) return false;
  // The same formula text again changes nothing and redraws nothing.
  if (s.reference.f && s.reference.f->text() == r.value->text()) return true;
  s.reference.f = std::move(*r.value);
  s.reference.title = error_title_text(s.reference.f->text());
  redraw(s);
  return true;
}

bool set_error_view(plot_window_state& s, bool on) {
  // False when nothing would change, or when turning the error view on with no formula.
  if (on == s.reference.error_view || (on && !s.reference.f)) return false;
  s.reference.error_view = on;
  redraw(s);
  return true;
}

void open_formula_box(plot_window_state& s) {
  if (!formula_allowed(s) || s.hwnd == nullptr) return;
  if (s.reference.box) {  // open already: back to it, with what was typed
    SetFocus(s.reference.box);
    return;
  }
  // A label being edited is ended first, keeping its text.
  if (s.label_edit) end_label(s, true);
  const int gap = MulDiv(6, s.dpi, 96);
  // The box sits one gap inside the plot area's top-left corner when the mapping is valid, else
  // inside the window's corner; at 144 dpi the gap is 9 px and the box 540 x 33.
  const LONG left = s.mapping_valid ? static_cast<LONG>(s.mapping.area.left) + gap : gap;
  const LONG top = s.mapping_valid ? static_cast<LONG>(s.mapping.area.top) + gap : gap;
  line_box_spec spec;
  spec.place = {left, top, left + MulDiv(360, s.dpi, 96), top + MulDiv(22, s.dpi, 96)};
  spec.font = s.cache.text.get();
  spec.text = s.reference.f ? wide_of(s.reference.f->text()) : std::wstring();
  spec.check = formula_problem;
  spec.keep_on_leave = false;  // a click elsewhere changes nothing
  spec.end_message = msg_end_formula;
  spec.limit = formula_max_bytes;
  s.reference.box = open_line_box(s.hwnd, spec);
}

void end_formula_box(plot_window_state& s, bool keep) {
  HWND box = s.reference.box;
  if (!box) return;
  // The state is cleared before the box closes, so s no longer refers to it.
  s.reference.box = nullptr;
  const std::wstring text = line_box_text(box);
  close_line_box(box);
  // The text is applied only when kept and free of problems; blank text passes and clears the
  // formula.
  if (keep && formula_problem(text).empty()) {
    const std::string bytes = utf8_of(text);
    set_formula(s, bytes);
  }
  changed(s);  // the status text tells the frame, whose commands follow
}

const plot_series& shown_series(const plot_window_state& s, y_scale scale) {
  // Without the error view, or without data, the plain series is drawn.
  if (!showing_errors(s) || s.data == nullptr) return s.series;
  return s.reference.errors.shown(current_key(s), s.series, *s.reference.f, scale);
}

const plot_series& shown_earlier(const plot_window_state& s, std::size_t i, y_scale scale) {
  if (!showing_errors(s)) return *s.earlier_series[i];
  return s.reference.errors.shown(earlier_key(s, i), *s.earlier_series[i], *s.reference.f, scale);
}

void follow_written_errors(plot_window_state& s) {
  if (!s.reference.f || !formula_allowed(s) || s.data == nullptr) return;
  s.reference.errors.follow_written(current_key(s), s.series, *s.reference.f, *s.data);
}

bool log_possible(const plot_window_state& s) {
  // Negative values allow a log scale only while errors are shown.
  return s.profile.any_positive || (showing_errors(s) && s.profile.any_negative);
}

void add_reference_input(const plot_window_state& s, render_input& in) {
  if (!s.reference.f || !formula_allowed(s) || s.data == nullptr) return;
  const double scale = in.dpi / 96.0;
  // Errors shown: the title names them and no reference line is drawn; otherwise the formula is
  // drawn as a reference curve.
  if (showing_errors(s)) {
    in.title = s.reference.title.c_str();
  } else {
    in.reference = &*s.reference.f;
  }
  if (in.legend.empty()) {
    // Alone: a line for each curve of the table on show, with its largest error.
    const error_cache::entry& e = s.reference.errors.of(current_key(s), s.series, *s.reference.f);
    // Capped by all three counts: 20 curves with 20 errors each give 12 lines.
    const std::size_t lines = std::min({s.series.curves.size(), e.largest.size(), max_curve_lines});
    for (std::size_t k = 0; k < lines; ++k) {
      std::wstring note = L"row " + std::to_wstring(s.series.curves[k].row);
      const std::wstring numbers = largest_error_text(e.largest[k]);
      if (!numbers.empty()) note += L"   " + numbers;
      in.legend.push_back({L"", curve_colour(k), false, note, {}});
    }
  } else {
    add_run_numbers(s, in);
  }
  // The reference line goes last, only when the formula itself is drawn, with its dash scaled by
  // dpi / 96.
  if (in.reference != nullptr)
    in.legend.push_back({reference_legend_text(in.reference->text()),
                         reference_colour,
                         false,
                         L"",
                         {reference_dash_on * scale, reference_dash_off * scale}});
}

void add_run_numbers(const plot_window_state& s, render_input& in) {
  // The legend's lines while comparing: the table on show, then the runs newest first.
  for (std::size_t line = 0; line < in.legend.size(); ++line) {
    const bool now = line == 0;
    if (!now && line - 1 >= s.earlier_series.size()) break;
    const error_cache::entry& e =
        now ? s.reference.errors.of(current_key(s), s.series, *s.reference.f)
            : s.reference.errors.of(earlier_key(s, line - 1), *s.earlier_series[line - 1],
                                    *s.reference.f);
    const std::wstring numbers = largest_error_text(largest_of(e));
    if (!numbers.empty()) in.legend[line].note += L"   " + numbers;
  }
}

largest_error current_largest(const plot_window_state& s) {
  if (!s.reference.f || !formula_allowed(s) || s.data == nullptr) return {};
  return largest_of(s.reference.errors.of(current_key(s), s.series, *s.reference.f));
}

std::wstring error_status_prefix(const plot_window_state& s) {
  if (!showing_errors(s)) return {};
  return largest_error_status(current_largest(s));
}

file_writer error_csv_writer(const plot_window_state& s) {
  if (!s.reference.f || s.data == nullptr || !formula_allowed(s) || s.data->values.empty())
    return {};
  // The writer holds the data pointer and its own copy of the formula, so a later change of
  // formula does not reach a write already under way.
  return [data = s.data, f = *s.reference.f](file_sink& sink, write_progress& progress) {
    // Progress counts columns; blocks go to the sink about 1 MiB at a time, and writing stops once
    // cancelled or once the sink fails.
    progress.set_total(static_cast<std::size_t>(data->columns));
    return write_error_csv(
        *data, f,
        [&](std::string_view block) {
          return !progress.cancelled() && sink.write(block.data(), block.size());
        },
        std::size_t{1} << 20, &progress.done());
  };
}

}  // namespace aview::plot
