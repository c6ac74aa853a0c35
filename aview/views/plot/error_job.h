// One piece of error work (error_work.h) at a time on the system's thread pool, for a plot
// window: the window is posted its progress now and then and the entry once it is made with
// its index, each message carrying the job's generation, so that one of a job stopped or
// replaced since is told from the current one's. While it works it reads the series it was
// given in place: before those values change, the window stops it reading (at most a piece
// of a few milliseconds), tells the work what was written and starts it again.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "aview/views/plot/error_work.h"

namespace aview::plot {

inline constexpr UINT msg_errors_made = WM_USER + 3;      // wparam: the generation
inline constexpr UINT msg_errors_progress = WM_USER + 4;  // wparam: the generation
inline constexpr UINT msg_errors_resume = WM_USER + 5;    // wparam: the generation

class error_job {
 public:
  error_job();
  ~error_job();  // cancel()
  error_job(const error_job&) = delete;
  error_job& operator=(const error_job&) = delete;

  // Runs `work` for the errors of `source` and tells `window`; `keep` holds what its series
  // reads (an earlier run's table) until it ends. Only when idle().
  bool start(std::unique_ptr<error_work> work, HWND window, uint64_t source,
             std::shared_ptr<const void> keep);
  // Goes on with the paused work, as it is now (written() since).
  bool resume();
  // Returns once the work reads its series no more: then it is paused (its blocks left), or
  // it is making its entry from what it has (making()), or it was not reading.
  void stop_reading();
  // Stops everything and waits for it; the work and what it made are dropped.
  void cancel();

  bool idle() const { return phase_.load() == phase::idle; }
  // Queued or reading: it may read its series.
  bool reading() const {
    const phase p = phase_.load();
    return p == phase::queued || p == phase::reading;
  }
  bool paused() const { return phase_.load() == phase::paused; }
  bool making() const { return phase_.load() == phase::making; }
  bool made() const { return phase_.load() == phase::made; }
  // Reading, making, or made and not yet taken: the errors of source() are on their way.
  bool working() const { return !idle() && !paused(); }

  uint64_t source() const { return source_; }
  uint64_t generation() const { return generation_; }
  error_work* work() { return work_.get(); }
  double done_share() const { return work_ ? work_->done_share() : 0; }
  // The entry made, after msg_errors_made of this generation; the job is idle then.
  std::shared_ptr<error_cache::entry> take_made();
  // The window saw the last progress message: the next may be posted.
  void progress_seen() { progress_posted_.store(false); }

 private:
  // Queued: submitted, its callback not yet begun (the pool may take a while to start it).
  enum class phase { idle, queued, reading, paused, making, made };
  static void CALLBACK callback(PTP_CALLBACK_INSTANCE, void* self, PTP_WORK);
  void body();
  void wait_for_callback();

  PTP_WORK tp_ = nullptr;
  HANDLE reading_over_ = nullptr;    // set while the work does not read its series
  HANDLE go_on_ = nullptr;           // wakes a parked callback
  std::atomic<bool> parked_{false};  // the callback waits for go_on_ (paused)
  bool submitted_ = false;           // a callback may still run
  std::atomic<phase> phase_{phase::idle};
  std::atomic<bool> stop_reading_{false}, stop_all_{false}, progress_posted_{false};
  std::unique_ptr<error_work> work_;
  std::shared_ptr<error_cache::entry> made_;
  std::shared_ptr<const void> keep_;
  HWND window_ = nullptr;
  uint64_t source_ = 0;
  uint64_t generation_ = 0;
  int percent_ = -1;  // last told, on the pool's thread
};

}  // namespace aview::plot
