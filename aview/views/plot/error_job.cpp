#include "aview/views/plot/error_job.h"

#include <cmath>

namespace aview::plot {

namespace {
// Blocks between two looks at the progress: about a percent of a large table.
constexpr std::size_t blocks_per_step = 16;
}  // namespace

error_job::error_job() {
  reading_over_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  go_on_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  tp_ = CreateThreadpoolWork(callback, this, nullptr);
}

error_job::~error_job() {
  cancel();
  if (tp_ != nullptr) CloseThreadpoolWork(tp_);
  if (reading_over_ != nullptr) CloseHandle(reading_over_);
  if (go_on_ != nullptr) CloseHandle(go_on_);
}

void CALLBACK error_job::callback(PTP_CALLBACK_INSTANCE, void* self, PTP_WORK) {
  static_cast<error_job*>(self)->body();
}

void error_job::body() {
  phase queued = phase::queued;
  // Paused or cancelled before it began: it reads nothing.
  if (!phase_.compare_exchange_strong(queued, phase::reading)) return;
  for (;;) {
    if (work_->run(stop_reading_, blocks_per_step)) break;
    if (stop_all_.load()) return;
    if (stop_reading_.load()) {
      // Parked until resume() or cancel(): sent on again at once, not queued anew behind the
      // pool's other work.
      parked_.store(true);
      phase_.store(phase::paused);
      SetEvent(reading_over_);
      WaitForSingleObject(go_on_, INFINITE);
      if (stop_all_.load()) return;
      continue;
    }
    const int percent = static_cast<int>(std::floor(work_->done_share() * 100));
    if (percent != percent_ && !progress_posted_.exchange(true)) {
      percent_ = percent;
      PostMessageW(window_, msg_errors_progress, static_cast<WPARAM>(generation_), 0);
    }
  }
  // From here on only the work's own arrays are read: the series may change.
  phase_.store(phase::making);
  SetEvent(reading_over_);
  std::shared_ptr<error_cache::entry> made = work_->take(true, stop_all_);
  if (made == nullptr) return;
  made_ = std::move(made);
  phase_.store(phase::made);
  PostMessageW(window_, msg_errors_made, static_cast<WPARAM>(generation_), 0);
}

void error_job::wait_for_callback() {
  // One not begun yet is dropped: waiting for the pool to start it could take long.
  if (submitted_ && tp_ != nullptr) WaitForThreadpoolWorkCallbacks(tp_, TRUE);
  submitted_ = false;
}

bool error_job::start(std::unique_ptr<error_work> work, HWND window, uint64_t source,
                      std::shared_ptr<const void> keep) {
  cancel();
  if (tp_ == nullptr || reading_over_ == nullptr || go_on_ == nullptr || work == nullptr)
    return false;
  work_ = std::move(work);
  keep_ = std::move(keep);
  window_ = window;
  source_ = source;
  return resume();
}

bool error_job::resume() {
  if (work_ == nullptr || (phase_.load() != phase::idle && phase_.load() != phase::paused))
    return false;
  stop_reading_.store(false);
  stop_all_.store(false);
  progress_posted_.store(false);
  percent_ = -1;
  ++generation_;
  ResetEvent(reading_over_);
  if (parked_.load()) {
    parked_.store(false);
    phase_.store(phase::reading);
    SetEvent(go_on_);
    return true;
  }
  wait_for_callback();  // one paused before it began
  phase_.store(phase::queued);
  submitted_ = true;
  SubmitThreadpoolWork(tp_);
  return true;
}

void error_job::stop_reading() {
  phase queued = phase::queued;
  if (phase_.compare_exchange_strong(queued, phase::paused)) return;  // it will not begin
  if (phase_.load() != phase::reading) return;
  stop_reading_.store(true);
  WaitForSingleObject(reading_over_, INFINITE);
}

void error_job::cancel() {
  stop_reading_.store(true);
  stop_all_.store(true);
  if (parked_.exchange(false)) SetEvent(go_on_);
  wait_for_callback();
  ++generation_;  // whatever it posted is of no use now
  work_.reset();
  made_.reset();
  keep_.reset();
  phase_.store(phase::idle);
  SetEvent(reading_over_);
}

std::shared_ptr<error_cache::entry> error_job::take_made() {
  if (phase_.load() != phase::made) return nullptr;
  wait_for_callback();
  std::shared_ptr<error_cache::entry> made = std::move(made_);
  work_.reset();
  keep_.reset();
  phase_.store(phase::idle);
  return made;
}

}  // namespace aview::plot
