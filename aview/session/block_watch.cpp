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
  stop();
}

void block_watch::watch(HWND frame, uintptr_t base, std::size_t size) {
  {
    exclusive held(lock_);
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const entry& e) { return e.frame == frame; });
    if (found == entries_.end())
      entries_.push_back({frame, base, size});
    else
      *found = {frame, base, size};
  }
  // What was written before the viewer took its copy is in the copy already.
  if (base != 0) {
    written(reinterpret_cast<const void*>(base), size, WRITE_WATCH_FLAG_RESET);
    ++resets_;
  }
  start();
}

void block_watch::forget_frame(HWND frame) {
  bool none_left = false;
  {
    exclusive held(lock_);
    std::erase_if(entries_, [&](const entry& e) { return e.frame == frame; });
    none_left = entries_.empty();
  }
  if (none_left) stop();
}

void block_watch::forget_block(uintptr_t base) {
  exclusive held(lock_);
  for (entry& e : entries_) {
    if (e.base != base) continue;
    e.base = 0, e.size = 0;
    // The frame looks once more and finds the block gone.
    PostMessageW(e.frame, msg_block_written, 0, 0);
  }
}

void block_watch::start() {
  if (thread_ != nullptr) return;
  stop_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_event_ == nullptr) return;
  thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
  if (thread_ == nullptr) {
    CloseHandle(stop_event_);
    stop_event_ = nullptr;
  }
}

void block_watch::stop() {
  if (thread_ == nullptr) return;
  SetEvent(stop_event_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(stop_event_);
  thread_ = nullptr;
  stop_event_ = nullptr;
}

DWORD WINAPI block_watch::run(void* self) {
  auto& watch = *static_cast<block_watch*>(self);
  while (WaitForSingleObject(watch.stop_event_, watch_interval_ms) == WAIT_TIMEOUT) watch.look();
  return 0;
}

bool block_watch::take_written(HWND frame, uintptr_t base, std::size_t size,
                               std::vector<byte_range>& out) {
  out.clear();
  {
    exclusive held(lock_);
    for (entry& e : entries_)
      if (e.frame == frame) e.told = false;
  }
  return collect(base, size, out);
}

bool block_watch::collect(uintptr_t base, std::size_t size, std::vector<byte_range>& out) {
  out.clear();
  if (base == 0) return false;
  ++resets_;
  // One address per page is the most there can be.
  pages_.resize(size / 4096 + 2);
  ULONG_PTR count = pages_.size();
  ULONG granularity = 0;
  if (GetWriteWatch(WRITE_WATCH_FLAG_RESET, reinterpret_cast<void*>(base), size, pages_.data(),
                    &count, &granularity) != 0)
    return false;
  for (ULONG_PTR i = 0; i < count; ++i) {
    const std::size_t from = reinterpret_cast<uintptr_t>(pages_[i]) - base;
    const std::size_t to = std::min(size, from + std::size_t{granularity});
    if (!out.empty() && out.back().end == from)
      out.back().end = to;  // pages in a row make one range
    else
      out.push_back({from, to});
  }
  return true;
}

uint64_t block_watch::restart_record(HWND frame, uintptr_t base, std::size_t size) {
  if (base == 0) return 0;
  {
    exclusive held(lock_);
    for (const entry& e : entries_)
      if (e.base == base && e.frame != frame) return 0;
  }
  if (ResetWriteWatch(reinterpret_cast<void*>(base), size) != 0) return 0;
  return ++resets_;
}

bool block_watch::written_since(uint64_t& mark, uintptr_t base, std::size_t size,
                                std::vector<byte_range>& out) {
  out.clear();
  if (mark == 0 || mark != resets_) return false;
  const bool taken = collect(base, size, out);
  mark = taken ? resets_ : 0;
  return taken;
}

void block_watch::look() {
  exclusive held(lock_);
  // Looked at without resetting the record: the frame takes the pages when it compares.
  for (entry& e : entries_)
    if (e.base != 0 && !e.told && written(reinterpret_cast<const void*>(e.base), e.size, 0)) {
      e.told = true;
      PostMessageW(e.frame, msg_block_written, 0, 0);
    }
}

}  // namespace aview
