// The reference formula's errors of a plot window worked out off the viewer's thread: which
// work starts when, what follows a write, and what the window does with the job's messages.
#include <algorithm>
#include <cmath>
#include <string>

#include "aview/views/plot/plot_reference.h"
#include "aview/views/plot/plot_window_state.h"

namespace aview::plot {
namespace {

// Columns written while the job makes an entry, merged; past this many pieces, one.
constexpr std::size_t pending_pieces = 256;

bool errors_possible(const plot_window_state& s) {
  return s.reference.f && formula_allowed(s) && s.data != nullptr;
}

error_job& job_of(const plot_window_state& s) {
  if (!s.reference.job) s.reference.job = std::make_unique<error_job>();
  return *s.reference.job;
}

void start_work(const plot_window_state& s, std::unique_ptr<error_work> work, uint64_t source,
                std::shared_ptr<const void> keep) {
  // No window to tell, or none that shows it: asked again when it is shown.
  if (s.hwnd == nullptr || !IsWindowVisible(s.hwnd)) return;
  job_of(s).start(std::move(work), s.hwnd, source, std::move(keep));
}

void add_pending(reference_state& r, const std::vector<point_range>& written) {
  for (const point_range& w : written) {
    auto at = std::lower_bound(
        r.pending.begin(), r.pending.end(), w,
        [](const point_range& a, const point_range& b) { return a.begin < b.begin; });
    at = r.pending.insert(at, w);
    // Merged with its neighbours where they touch.
    if (at != r.pending.begin() && std::prev(at)->end >= at->begin) {
      std::prev(at)->end = std::max(std::prev(at)->end, at->end);
      at = std::prev(r.pending.erase(at));
    }
    while (std::next(at) != r.pending.end() && std::next(at)->begin <= at->end) {
      at->end = std::max(at->end, std::next(at)->end);
      r.pending.erase(std::next(at));
    }
  }
  if (r.pending.size() > pending_pieces)
    r.pending = {{r.pending.front().begin, r.pending.back().end}};
}

// The points in the blocks that the columns written touch.
std::size_t points_touched(const std::vector<point_range>& written, std::size_t n) {
  std::size_t count = 0, done_to = 0;
  for (const point_range& w : written) {
    const std::size_t a = std::max(done_to, std::min(w.begin, n) / error_block * error_block);
    const std::size_t b =
        std::min(n, (std::min(w.end, n) + error_block - 1) / error_block * error_block);
    if (a < b) count += b - a, done_to = b;
  }
  return count;
}

}  // namespace

std::shared_ptr<const error_cache::entry> errors_of(const plot_window_state& s,
                                                    const error_key& key, const plot_series& series,
                                                    bool sizes, std::shared_ptr<const void> keep) {
  const reference_state& r = s.reference;
  const formula& f = *r.f;
  std::shared_ptr<const error_cache::entry> e = r.errors.find(key, f.text());
  if (e != nullptr && (!sizes || e->magnitudes_made)) return e;
  const error_job* job = r.job.get();
  const bool under_way = job != nullptr && !job->idle() && job->source() == key.source;
  if (!under_way && error_cost(series.points(), series.curves.size(), f) <= r.at_once) {
    r.errors.shown(key, series, f, sizes ? y_scale::log : y_scale::linear);
    return r.errors.find(key, f.text());
  }
  // One piece of work at a time; the others start when it is done and they are asked again.
  if (!under_way && !r.halted && (job == nullptr || job->idle()))
    start_work(s, std::make_unique<error_work>(key, series, f, e, sizes), key.source,
               std::move(keep));
  std::shared_ptr<const error_cache::entry> last = r.errors.latest(key.source, f.text());
  if (last != nullptr && same_shape(last->errors, series) && (!sizes || last->magnitudes_made))
    return last;
  return nullptr;
}

void follow_written_errors(plot_window_state& s) {
  if (!errors_possible(s)) return;
  reference_state& r = s.reference;
  const error_key now = current_key(s);
  const std::vector<point_range> written = columns_written(*s.data);
  if (r.job && r.job->source() == 0 && !r.job->idle()) {
    error_job& job = *r.job;
    const error_key& was = job.work()->key();
    const bool follows =
        was.data == s.data && was.revision >= s.data->written_since && was.points == now.points;
    if (job.paused() && follows) {
      job.work()->written(now, s.series, written);
      job.resume();
    } else if (job.paused()) {
      job.cancel();
    } else {  // making its entry of the values before: the columns are worked out after
      // Later writes follow on from the one before, which the window followed.
      r.pending_unknown = r.pending_unknown || (r.pending.empty() && !follows);
      add_pending(r, written);
    }
    return;
  }
  const auto e = r.errors.latest(0, r.f->text());
  if (e == nullptr) return;  // worked out when asked
  // Columns waiting for the job to be done with an earlier run's errors: these wait too.
  if (!r.pending.empty()) {
    add_pending(r, written);
    return;
  }
  const std::size_t cost =
      error_cost(points_touched(written, s.series.points()), s.series.curves.size(), *r.f);
  if (cost <= r.at_once) {
    r.errors.follow_written(now, s.series, *r.f, *s.data);
    return;
  }
  if (e->key.data != s.data || e->key.revision < s.data->written_since ||
      !same_shape(e->errors, s.series))
    return;
  if (r.job && !r.job->idle()) {  // one piece of work at a time
    add_pending(r, written);
    return;
  }
  auto work = std::make_unique<error_work>(e->key, s.series, *r.f, e, e->magnitudes_made);
  work->written(now, s.series, written);
  start_work(s, std::move(work), 0, nullptr);
}

void errors_data_changing(plot_window_state& s) {
  error_job* job = s.reference.job.get();
  if (job == nullptr || job->source() != 0 || !job->reading()) return;
  job->stop_reading();
  // Gone on with once the window is told what changed; if it is not, here.
  if (job->paused() && s.hwnd != nullptr)
    PostMessageW(s.hwnd, msg_errors_resume, static_cast<WPARAM>(job->generation()), 0);
}

void errors_series_replaced(plot_window_state& s) {
  error_job* job = s.reference.job.get();
  if (job == nullptr || job->source() != 0 || job->idle()) return;
  if (job->paused() || job->reading())
    job->cancel();
  else
    s.reference.pending_unknown = true;
}

bool stop_error_work(plot_window_state& s) {
  error_job* job = s.reference.job.get();
  if (job == nullptr || !job->working()) return false;
  job->cancel();
  s.reference.halted = true;
  s.reference.pending.clear();
  s.reference.pending_unknown = false;
  changed(s);
  return true;
}

void drop_error_work(plot_window_state& s) {
  if (s.reference.job) s.reference.job->cancel();
  s.reference.pending.clear();
  s.reference.pending_unknown = false;
}

namespace {

void take_made(plot_window_state& s) {
  reference_state& r = s.reference;
  std::shared_ptr<error_cache::entry> made = r.job->take_made();
  if (made == nullptr || !r.f || made->formula != r.f->text()) return;
  const uint64_t source = made->key.source;
  const bool had = r.errors.latest(source, made->formula) != nullptr;
  r.errors.put(made);
  // What was written into the table on show while the job made these, worked out from them
  // (or from its own last errors).
  const auto base = source == 0 ? made : r.errors.latest(0, made->formula);
  if (errors_possible(s) && !r.pending.empty() && !r.pending_unknown && base != nullptr &&
      base->key.data == s.data && same_shape(base->errors, s.series)) {
    auto work =
        std::make_unique<error_work>(current_key(s), s.series, *r.f, base, base->magnitudes_made);
    work->written(current_key(s), s.series, r.pending);
    start_work(s, std::move(work), 0, nullptr);
  }
  r.pending.clear();
  r.pending_unknown = false;
  if (r.error_view) {
    // The errors take the place of the data drawn meanwhile: fitted anew, or with the
    // user's zoom kept where errors were drawn before.
    s.cache.forget_lines();
    ++s.behind_key;
    refit_keeping_zoom(s, had && s.history.current() != s.fitted);
  }
  changed(s);
}

}  // namespace

void on_error_job_message(plot_window_state& s, UINT message, WPARAM generation) {
  error_job* job = s.reference.job.get();
  // Of work stopped since (compared as posted: 32 bits on a 32-bit target).
  if (job == nullptr || generation != static_cast<WPARAM>(job->generation())) return;
  switch (message) {
    case msg_errors_made:
      take_made(s);
      return;
    case msg_errors_progress:
      job->progress_seen();
      notify_status(s);
      return;
    case msg_errors_resume:
      if (!job->paused()) return;
      // Nothing changed after all, or the window was not told what did.
      if (errors_possible(s) && job->source() == 0 && job->work()->key() == current_key(s))
        job->resume();
      else
        job->cancel();
      return;
  }
}

std::wstring error_work_note(const plot_window_state& s) {
  const reference_state& r = s.reference;
  if (!r.f || !formula_allowed(s)) return {};
  if (r.job && r.job->working()) {
    const int percent = static_cast<int>(std::floor(r.job->done_share() * 100));
    return L"Working out the error\u2026 " + std::to_wstring(std::min(percent, 99)) + L" %";
  }
  if (r.halted) return L"The error was not worked out (Esc).";
  return {};
}

}  // namespace aview::plot
