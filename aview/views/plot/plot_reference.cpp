#include "aview/views/plot/plot_reference.h"

#include <algorithm>
#include <utility>

#include "aview/views/plot/error_csv.h"
#include "aview/views/plot/plot_compare.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_window_state.h"
#include "aview/win32/line_box.h"

namespace aview::plot {
namespace {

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
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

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

bool errors_possible(const plot_window_state& s) {
  return s.reference.f && formula_allowed(s) && s.data != nullptr;
}

// Over the curves of a table: the largest finite error (the first curve on a tie), the first
// infinite one, the points where f(x) is undefined (the same x for every curve) and where a
// y is not a number (each curve's own).
largest_error largest_of(const error_cache::entry& e) {
  largest_error best;
  for (const largest_error& l : e.largest) {
    if (l.found && (!best.found || l.value > best.value))
      best.found = true, best.point = l.point, best.x = l.x, best.value = l.value;
    if (l.infinite && (!best.infinite || l.infinite_point < best.infinite_point))
      best.infinite = true, best.infinite_point = l.infinite_point, best.infinite_x = l.infinite_x;
    best.f_undefined = std::max(best.f_undefined, l.f_undefined);
    best.y_undefined += l.y_undefined;
  }
  return best;
}

bool log_sizes(const plot_window_state& s) {
  return showing_errors(s) && s.transform.scale == y_scale::log;
}

}  // namespace

error_key current_key(const plot_window_state& s) {
  return {0, s.data, s.revision, s.series.points()};
}

error_key earlier_key(const plot_window_state& s, std::size_t i) {
  return {s.earlier_ids[i], nullptr, 0, s.earlier_series[i]->points()};
}

std::wstring formula_problem(const std::wstring& text) {
  const std::string bytes = utf8_of(text);
  if (blank(bytes)) return {};
  const formula_result r = parse_formula(bytes);
  return r.value ? std::wstring() : wide_of(r.error.message());
}

bool formula_allowed(const plot_window_state& s) {
  return s.mode == plot_mode::vector;
}

bool set_formula(plot_window_state& s, std::string_view text) {
  if (!formula_allowed(s)) return false;
  if (blank(text)) {
    const bool had = s.reference.f.has_value();
    drop_error_work(s);
    s.reference.halted = false;
    s.reference.f.reset();
    s.reference.error_view = false;
    s.reference.errors.clear();
    if (had) redraw(s);
    return true;
  }
  formula_result r = parse_formula(text);
  if (!r.value) return false;
  if (s.reference.f && s.reference.f->text() == r.value->text()) {
    // Entered again after Esc: worked out again.
    if (std::exchange(s.reference.halted, false)) changed(s);
    return true;
  }
  drop_error_work(s);
  s.reference.halted = false;
  s.reference.f = std::move(*r.value);
  s.reference.title = error_title_text(s.reference.f->text());
  redraw(s);
  return true;
}

bool set_error_view(plot_window_state& s, bool on) {
  if (on == s.reference.error_view || (on && !s.reference.f)) return false;
  s.reference.error_view = on;
  s.reference.halted = false;
  redraw(s);
  return true;
}

void open_formula_box(plot_window_state& s) {
  if (!formula_allowed(s) || s.hwnd == nullptr) return;
  if (s.reference.box) {  // open already: back to it, with what was typed
    SetFocus(s.reference.box);
    return;
  }
  if (s.label_edit) end_label(s, true);
  const int gap = MulDiv(6, s.dpi, 96);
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
  s.reference.box = nullptr;
  const std::wstring text = line_box_text(box);
  close_line_box(box);
  if (keep && formula_problem(text).empty()) {
    const std::string bytes = utf8_of(text);
    set_formula(s, bytes);
  }
  changed(s);  // the status text tells the frame, whose commands follow
}

const plot_series& shown_series(const plot_window_state& s, y_scale scale) {
  if (!showing_errors(s) || s.data == nullptr) return s.series;
  const auto e = errors_of(s, current_key(s), s.series, scale == y_scale::log);
  if (e == nullptr) return s.series;
  return scale == y_scale::log ? e->magnitudes : e->errors;
}

const plot_series& shown_earlier(const plot_window_state& s, std::size_t i, y_scale scale) {
  if (!showing_errors(s)) return *s.earlier_series[i];
  const auto e = errors_of(s, earlier_key(s, i), *s.earlier_series[i], scale == y_scale::log,
                           s.earlier_series[i]);
  if (e == nullptr) return *s.earlier_series[i];
  return scale == y_scale::log ? e->magnitudes : e->errors;
}

bool log_possible(const plot_window_state& s) {
  return s.profile.any_positive || (showing_errors(s) && s.profile.any_negative);
}

void add_reference_input(const plot_window_state& s, render_input& in) {
  if (!errors_possible(s)) return;
  const double scale = in.dpi / 96.0;
  const auto now = errors_of(s, current_key(s), s.series, log_sizes(s));
  // The error view draws the data and the formula until the errors are there.
  if (showing_errors(s) && now != nullptr) {
    in.title = s.reference.title.c_str();
  } else {
    in.reference = &*s.reference.f;
  }
  if (in.legend.empty()) {
    // Alone: a line for each curve of the table on show, with its largest error.
    const std::size_t lines = std::min(s.series.curves.size(), max_curve_lines);
    for (std::size_t k = 0; k < lines; ++k) {
      std::wstring note = L"row " + std::to_wstring(s.series.curves[k].row);
      const std::wstring numbers =
          now != nullptr && k < now->largest.size() ? largest_error_text(now->largest[k]) : L"";
      if (!numbers.empty()) note += L"   " + numbers;
      in.legend.push_back({L"", curve_colour(k), false, note, {}});
    }
  } else {
    add_run_numbers(s, in);
  }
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
    const auto e = now ? errors_of(s, current_key(s), s.series, log_sizes(s))
                       : errors_of(s, earlier_key(s, line - 1), *s.earlier_series[line - 1],
                                   log_sizes(s), s.earlier_series[line - 1]);
    if (e == nullptr) continue;
    const std::wstring numbers = largest_error_text(largest_of(*e));
    if (!numbers.empty()) in.legend[line].note += L"   " + numbers;
  }
}

largest_error current_largest(const plot_window_state& s) {
  if (!errors_possible(s)) return {};
  const auto e = errors_of(s, current_key(s), s.series, log_sizes(s));
  return e != nullptr ? largest_of(*e) : largest_error{};
}

std::wstring error_status_prefix(const plot_window_state& s) {
  if (!showing_errors(s)) return {};
  return largest_error_status(current_largest(s));
}

std::vector<std::wstring> error_notes(const plot_window_state& s) {
  if (!showing_errors(s) || s.data == nullptr) return {};
  return undefined_notes(current_largest(s));
}

file_writer error_csv_writer(const plot_window_state& s) {
  if (!s.reference.f || s.data == nullptr || !formula_allowed(s) || s.data->values.empty())
    return {};
  return [data = s.data, f = *s.reference.f](file_sink& sink, write_progress& progress) {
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
