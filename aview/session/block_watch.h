// Noticing writes into the blocks of open viewers without waking the caller's thread: the
// blocks come from VirtualAlloc with a write watch, and one thread of the library asks,
// every 100 ms, which of them were written since it last looked. Only then does it post
// msg_block_written to the block's viewer window, which compares and takes the new data on
// the caller's thread. An idle viewer thus costs one short wake of that thread per tick,
// and no message, repaint or hook call.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "aview/core/block_registry.h"

namespace aview {

// Blocks with a write watch (zero-filled, committed read-write).
block_memory watched_memory();

class block_watch {
 public:
  block_watch();
  block_watch(const block_watch&) = delete;
  block_watch& operator=(const block_watch&) = delete;
  ~block_watch();

  // The frame shows the block [base, base + size); the thread starts with the first frame.
  void watch(HWND frame, uintptr_t base, std::size_t size);
  // The frame is closing; the thread ends with the last one.
  void forget_frame(HWND frame);
  // The block is about to be freed (any thread): its frames look a last time.
  void forget_block(uintptr_t base);

 private:
  struct entry {
    HWND frame;
    uintptr_t base;
    std::size_t size;
  };
  static DWORD WINAPI run(void* self);
  void look();
  void start();
  void stop();

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<entry> entries_;  // under lock_
  HANDLE stop_event_ = nullptr;
  HANDLE thread_ = nullptr;
};

}  // namespace aview
