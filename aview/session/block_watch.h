// Noticing writes into the blocks of open viewers without waking the caller's thread: the
// blocks come from VirtualAlloc with a write watch, and a timer of the thread pool asks,
// every 100 ms, which pages of the shown blocks were written since it last looked, and
// starts each block's record of writes again. The pages go to every watcher of the block,
// each keeping its own until it takes them, so that two windows on one block both see every
// write; a window with pages waiting gets msg_block_written (once, until it takes them),
// compares only those pages and takes what changed on the caller's thread. An idle viewer
// thus costs one short wake of a pool thread per tick, and no message, repaint or hook call; a
// write costs a compare of the pages written, not of the array.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aview/core/block_registry.h"
#include "aview/core/written_ranges.h"

namespace aview {

// Blocks with a write watch (zero-filled, committed read-write).
block_memory watched_memory();

class block_watch {
 public:
  block_watch();
  block_watch(const block_watch&) = delete;
  block_watch& operator=(const block_watch&) = delete;
  ~block_watch();

  // `who` watches the block [base, base + size) from now on (base 0: none): what was written
  // before is its caller's to read; the other watchers of the block keep what they have.
  void watch(const void* who, uintptr_t base, std::size_t size);
  // The window that shows what `who` watches, nullptr when none. The timer runs while there
  // is a window.
  void show_in(const void* who, HWND frame);
  void forget(const void* who);
  // The block is about to be freed (any thread): its windows look a last time.
  void forget_block(uintptr_t base);
  // The pages of the watched block written since the watch began or the last call, as
  // ascending byte ranges from its base, and the window may be told again. False when the
  // block keeps no record of writes (or is gone): then all of it may have changed.
  bool take_written(const void* who, std::vector<byte_range>& out);
  // No window is told any more: the library is about to go.
  void stop_watching();

 private:
  struct entry {
    const void* who = nullptr;
    HWND frame = nullptr;
    uintptr_t base = 0;
    std::size_t size = 0;
    std::vector<byte_range> pending;  // written and not taken yet
    bool unknown = false;             // the record could not be read: compare it all
    bool told = false;  // a message is on its way and the window has not taken the pages yet
  };
  entry* find(const void* who);
  // Under lock_: the block's written pages go to each of its watchers, and its record starts
  // again.
  void gather(uintptr_t base, std::size_t size);
  static void CALLBACK tick(PTP_CALLBACK_INSTANCE, void* self, PTP_TIMER);
  void look();
  // The timer runs while a window is shown.
  void start_or_stop();
  void start();
  // Waits for a look under way, never for a thread's end: the library's unload calls it
  // under the loader lock, which a thread needs to end.
  void stop();

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<entry> entries_;  // under lock_
  std::vector<void*> pages_;    // gather's buffers, under lock_
  std::vector<byte_range> written_;
  PTP_TIMER timer_ = nullptr;
};

}  // namespace aview
