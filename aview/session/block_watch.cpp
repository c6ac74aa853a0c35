#include "aview/session/block_watch.h"

#include <algorithm>

#include "aview/frame/frame_window.h"

namespace aview {

namespace {

constexpr DWORD watch_interval_ms = 100;  // a change shows within this

class exclusive {
 public:
  explicit exclusive(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  exclusive(const exclusive&) = delete;
  exclusive& operator=(const exclusive&) = delete;
  ~exclusive() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK& lock_;
};

// True when a page of the block was written since the record was last reset (or when the
// block has no write watch, so that such a block is still compared on every tick).
bool written(const void* base, std::size_t size, DWORD flags) {
  void* page = nullptr;
  ULONG_PTR count = 1;
  ULONG granularity = 0;
  if (GetWriteWatch(flags, const_cast<void*>(base), size, &page, &count, &granularity) != 0)
    return true;
  return count > 0;
}

}  // namespace

block_memory watched_memory() {
  return {[](std::size_t bytes) {
            return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_WRITE_WATCH,
                                PAGE_READWRITE);
          },
          [](void* block) { VirtualFree(block, 0, MEM_RELEASE); }};
}

block_watch::block_watch() = default;

block_watch::~block_watch() {
  // A timer still here means the process is ending: the pool's threads are gone already.
  if (timer_ != nullptr) CloseThreadpoolTimer(timer_);
}

block_watch::entry* block_watch::find(const void* who) {
  auto found =
      std::find_if(entries_.begin(), entries_.end(), [&](const entry& e) { return e.who == who; });
  return found == entries_.end() ? nullptr : &*found;
}

void block_watch::watch(const void* who, uintptr_t base, std::size_t size) {
  exclusive held(lock_);
  // The others' pages first: the record starts again here.
  if (base != 0) gather(base, size);
  entry* e = find(who);
  if (e == nullptr) e = &entries_.emplace_back();
  e->who = who;
  e->base = base;
  e->size = size;
  e->pending.clear();
  e->unknown = false;
}

void block_watch::show_in(const void* who, HWND frame) {
  {
    exclusive held(lock_);
    entry* e = find(who);
    if (e == nullptr) return;
    e->frame = frame;
    e->told = false;
  }
  start_or_stop();
}

void block_watch::forget(const void* who) {
  {
    exclusive held(lock_);
    std::erase_if(entries_, [&](const entry& e) { return e.who == who; });
  }
  start_or_stop();
}

void block_watch::forget_block(uintptr_t base) {
  exclusive held(lock_);
  for (entry& e : entries_) {
    if (e.base != base) continue;
    e.base = 0, e.size = 0;
    e.pending.clear();
    // The window looks once more and finds the block gone.
    if (e.frame != nullptr) PostMessageW(e.frame, msg_block_written, 0, 0);
  }
}

void block_watch::start_or_stop() {
  bool shown = false;
  {
    exclusive held(lock_);
    shown = std::any_of(entries_.begin(), entries_.end(),
                        [](const entry& e) { return e.frame != nullptr; });
  }
  if (shown)
    start();
  else
    stop();
}

void block_watch::start() {
  if (timer_ != nullptr) return;
  timer_ = CreateThreadpoolTimer(tick, this, nullptr);
  if (timer_ == nullptr) return;
  ULARGE_INTEGER in{};
  in.QuadPart = static_cast<ULONGLONG>(-static_cast<LONGLONG>(watch_interval_ms) * 10000);
  FILETIME due{in.LowPart, in.HighPart};  // relative
  SetThreadpoolTimer(timer_, &due, watch_interval_ms, 0);
}

void block_watch::stop() {
  if (timer_ == nullptr) return;
  SetThreadpoolTimer(timer_, nullptr, 0, 0);
  WaitForThreadpoolTimerCallbacks(timer_, TRUE);
  CloseThreadpoolTimer(timer_);
  timer_ = nullptr;
}

void block_watch::stop_watching() {
  {
    exclusive held(lock_);
    for (entry& e : entries_) e.frame = nullptr;
  }
  stop();
}

void CALLBACK block_watch::tick(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER) {
  static_cast<block_watch*>(self)->look();
}

bool block_watch::take_written(const void* who, std::vector<byte_range>& out) {
  out.clear();
  exclusive held(lock_);
  entry* e = find(who);
  if (e == nullptr) return false;
  e->told = false;
  if (e->base == 0) return false;
  gather(e->base, e->size);
  out.swap(e->pending);
  e->pending.clear();
  const bool known = !e->unknown;
  e->unknown = false;
  return known;
}

void block_watch::gather(uintptr_t base, std::size_t size) {
  written_.clear();
  // One address per page is the most there can be.
  pages_.resize(size / 4096 + 2);
  ULONG_PTR count = pages_.size();
  ULONG granularity = 0;
  const bool recorded = GetWriteWatch(WRITE_WATCH_FLAG_RESET, reinterpret_cast<void*>(base), size,
                                      pages_.data(), &count, &granularity) == 0;
  if (recorded) {
    for (ULONG_PTR i = 0; i < count; ++i) {
      const std::size_t from = reinterpret_cast<uintptr_t>(pages_[i]) - base;
      const std::size_t to = std::min(size, from + std::size_t{granularity});
      if (!written_.empty() && written_.back().end == from)
        written_.back().end = to;  // pages in a row make one range
      else
        written_.push_back({from, to});
    }
  }
  for (entry& e : entries_) {
    if (e.base != base) continue;
    if (recorded)
      add_ranges(e.pending, written_);
    else
      e.unknown = true;
  }
}

void block_watch::look() {
  exclusive held(lock_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const entry& e = entries_[i];
    if (e.base == 0 || e.frame == nullptr) continue;
    // Each shown block once, and reset only when a page was written: an idle block costs one
    // look at its record.
    const bool seen =
        std::any_of(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const entry& o) { return o.base == e.base && o.frame != nullptr; });
    if (!seen && written(reinterpret_cast<const void*>(e.base), e.size, 0)) gather(e.base, e.size);
  }
  for (entry& e : entries_)
    if (e.frame != nullptr && !e.told && (e.unknown || !e.pending.empty())) {
      e.told = true;
      PostMessageW(e.frame, msg_block_written, 0, 0);
    }
}

}  // namespace aview
