#include "aview/views/plot/plot_compare.h"

#include <algorithm>

#include "aview/core/number_format.h"
#include "aview/core/typed_text.h"
#include "aview/win32/line_box.h"
#include "aview/win32/text.h"

namespace aview::plot {
namespace {

bool is_hidden(const plot_window_state& s, uint64_t id) {
  return std::find(s.hidden.begin(), s.hidden.end(), id) != s.hidden.end();
}

std::wstring role(std::size_t age) {
  if (age == 0) return L"now";
  if (age == 1) return L"previous";
  return std::to_wstring(age) + L" earlier";
}

// A legend line: the user's label, if any, then what the viewer knows of the run.
legend_entry line_of(std::size_t age, const std::wstring& label, const std::string& when,
                     uint32_t colour, bool hidden) {
  std::wstring facts = role(age);
  if (!when.empty()) facts += L", " + from_ascii(when);
  if (label.empty()) return {L"", colour, hidden, facts, {}};
  return {label, colour, hidden, L"  (" + facts + L")", {}};
}

// The label of a run (0: the table on show), or null when there is nowhere to keep it.
std::wstring* label_of(plot_window_state& s, uint64_t run) {
  if (!s.earlier) return nullptr;
  if (run == 0) return &s.earlier->now_label;
  for (earlier_run& r : s.earlier->runs)
    if (r.id == run) return &r.label;
  return nullptr;
}

// The run of a legend line: 0 for the table on show.
uint64_t run_of_line(const plot_window_state& s, int line) {
  if (line <= 0 || static_cast<std::size_t>(line) > s.earlier_ids.size()) return 0;
  return s.earlier_ids[static_cast<std::size_t>(line) - 1];
}

// A run's series for a mode, read in place from its table, with the index it builds: made
// once for every viewer of the name, kept with the run.
struct run_series final : run_derivation {
  std::shared_ptr<const array_snapshot> table;
  plot_series series;
};

std::shared_ptr<const plot_series> series_of(const earlier_run& run, plot_mode mode) {
  std::shared_ptr<const run_derivation>& slot = run.derived[static_cast<int>(mode)];
  auto made = std::static_pointer_cast<const run_series>(slot);
  if (made == nullptr) {
    auto fresh = std::make_shared<run_series>();
    fresh->table = run.table;
    fresh->series = make_series(*run.table, mode, true);
    made = fresh;
    slot = made;
  }
  return {made, &made->series};
}

void after_change(plot_window_state& s, bool refit_view) {
  ++s.behind_key;
  s.cache.forget_lines();
  if (refit_view) refit_keeping_zoom(s, !(s.history.current() == s.fitted));
  changed(s);
}

}  // namespace

bool build_earlier(plot_window_state& s) {
  const bool wanted = s.compare && s.earlier && s.data != nullptr;
  if (!wanted) {
    if (s.earlier_series.empty()) return false;
    s.earlier_series.clear(), s.earlier_ids.clear();
    return true;
  }
  if (!s.earlier_ids.empty() && s.earlier_version == s.earlier->version &&
      s.earlier_mode == s.mode && s.earlier_ids.size() == s.earlier->runs.size())
    return false;
  s.earlier_series.clear(), s.earlier_ids.clear();
  for (const earlier_run& r : s.earlier->runs) {
    s.earlier_series.push_back(series_of(r, s.mode));
    s.earlier_ids.push_back(r.id);
  }
  s.earlier_version = s.earlier->version;
  s.earlier_mode = s.mode;
  // Runs no longer kept are no longer hidden.
  std::erase_if(s.hidden, [&](uint64_t id) {
    return std::find(s.earlier_ids.begin(), s.earlier_ids.end(), id) == s.earlier_ids.end();
  });
  return true;
}

void set_compare(plot_window_state& s, bool on) {
  if (s.compare == on) return;
  s.compare = on;
  build_earlier(s);
  after_change(s, true);
}

void set_earlier(plot_window_state& s, std::shared_ptr<run_list> runs,
                 const std::string& shown_at) {
  s.earlier = std::move(runs);
  s.shown_at = shown_at;
  s.earlier_ids.clear();  // built again from the list
  s.earlier_series.clear();
  build_earlier(s);
  if (s.data != nullptr) after_change(s, true);
}

std::vector<const plot_series*> visible_series(const plot_window_state& s) {
  return visible_series(s, s.transform.scale);
}

std::vector<const plot_series*> visible_series(const plot_window_state& s, y_scale scale) {
  std::vector<const plot_series*> all{&shown_series(s, scale)};
  if (!s.compare) return all;
  for (std::size_t i = 0; i < s.earlier_series.size(); ++i)
    if (!is_hidden(s, s.earlier_ids[i])) all.push_back(&shown_earlier(s, i, scale));
  return all;
}

void add_compare_input(const plot_window_state& s, render_input& in) {
  if (!s.compare) return;
  in.compare = true;
  in.behind_key = s.behind_key;
  const std::wstring now_label = s.earlier ? s.earlier->now_label : std::wstring();
  in.legend.push_back(line_of(0, now_label, s.shown_at, compare_now_colour(), false));
  std::vector<const earlier_run*> runs(s.earlier_series.size());
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (s.earlier)
      for (const earlier_run& r : s.earlier->runs)
        if (r.id == s.earlier_ids[i]) runs[i] = &r;
  const auto colour = [&](std::size_t i) { return run_colour(runs[i] ? runs[i]->colour : i); };
  // Oldest first behind, so that the newer runs lie on top.
  for (std::size_t i = s.earlier_series.size(); i-- > 0;)
    if (!is_hidden(s, s.earlier_ids[i]))
      in.behind.push_back({&shown_earlier(s, i, s.transform.scale), colour(i)});
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const earlier_run* run = runs[i];
    in.legend.push_back(line_of(i + 1, run ? run->label : std::wstring(),
                                run ? run->shown_at : std::string(), colour(i),
                                is_hidden(s, s.earlier_ids[i])));
  }
}

std::wstring compare_readout(const plot_window_state& s) {
  if (!s.compare || !s.nearest.found) return {};
  const int64_t column = s.series.column(s.nearest.point);
  const int64_t row = s.series.curves[s.nearest.curve].row;
  std::wstring text;
  for (std::size_t i = 0; i < s.earlier_series.size(); ++i) {
    if (is_hidden(s, s.earlier_ids[i])) continue;
    const plot_series& e = shown_earlier(s, i, s.transform.scale);
    std::wstring value = L"\u2014";
    if (e.points() > 0 && column >= e.first_column &&
        column - e.first_column < static_cast<int64_t>(e.points())) {
      const auto at = static_cast<std::size_t>(column - e.first_column);
      for (const curve& k : e.curves)
        if (k.row == row) value = from_ascii(format_value(k.y[at]));
    }
    const std::wstring* label = nullptr;
    if (s.earlier)
      for (const earlier_run& r : s.earlier->runs)
        if (r.id == s.earlier_ids[i] && !r.label.empty()) label = &r.label;
    // As the legend draws it: overrides in eight long labels would cost every cursor move.
    text += L"   " + (label ? without_direction_controls(*label) : role(i + 1)) + L": " + value;
  }
  return text;
}

int legend_line_at(const plot_window_state& s, POINT p) {
  if (!s.compare) return -1;
  for (std::size_t i = 0; i < s.cache.legend_rows.size(); ++i)
    if (PtInRect(&s.cache.legend_rows[i], p)) return static_cast<int>(i);
  return -1;
}

void toggle_line(plot_window_state& s, int line) {
  const uint64_t run = run_of_line(s, line);
  if (run == 0) return;
  if (is_hidden(s, run))
    std::erase(s.hidden, run);
  else
    s.hidden.push_back(run);
  // The refit moves the curves: the legend would follow them away from the pointer.
  if (!s.legend_pinned && s.cache.legend_box.right > s.cache.legend_box.left)
    s.legend_pinned = true, s.legend_pin = {s.cache.legend_box.left, s.cache.legend_box.top};
  after_change(s, true);
}

void unpin_legend(plot_window_state& s) {
  if (!s.legend_pinned) return;
  s.legend_pinned = false;
  InvalidateRect(s.hwnd, nullptr, FALSE);
}

void edit_label(plot_window_state& s, int line) {
  // The lines after the runs' name rows: no label of theirs.
  if (line < 0 || static_cast<std::size_t>(line) >= s.cache.legend_rows.size() ||
      static_cast<std::size_t>(line) > s.earlier_ids.size())
    return;
  const uint64_t run = run_of_line(s, line);
  const std::wstring* label = label_of(s, run);
  if (label == nullptr) return;
  if (s.label_edit) end_label(s, true);
  const auto at = static_cast<std::size_t>(line);
  // The label, or the line as shown: typing replaces it, an arrow key keeps it to change.
  s.label_start = !label->empty() || at >= s.cache.legend_lines.size()
                      ? *label
                      : s.cache.legend_lines[at].text();
  s.label_run = run;
  s.label_name = -1;
  open_label_box(s, s.cache.legend_rows[at]);
}

void open_label_box(plot_window_state& s, const RECT& over) {
  line_box_spec spec;
  const int width = std::max<int>(over.right - over.left, MulDiv(220, s.dpi, 96));
  spec.place = {over.left, over.top, over.left + width, over.bottom + MulDiv(4, s.dpi, 96)};
  spec.font = s.cache.text.get();
  spec.text = s.label_start;
  spec.end_message = msg_end_label;
  s.label_edit = open_line_box(s.hwnd, spec);
}

void end_label(plot_window_state& s, bool keep) {
  HWND edit = s.label_edit;
  if (!edit) return;
  s.label_edit = nullptr;
  if (keep) {
    const std::wstring text = line_box_text(edit);
    std::wstring* label = s.label_name >= 0 ? &s.names[s.label_name] : label_of(s, s.label_run);
    // The facts the line showed, kept as they were, are no label.
    if (label && !(label->empty() && text == s.label_start)) *label = text;
  }
  close_line_box(edit);
  changed(s);
}

}  // namespace aview::plot
