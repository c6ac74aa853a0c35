// Noticing writes into the blocks of open viewers without waking the caller's thread: the
// blocks come from VirtualAlloc with a write watch, and one thread of the library asks,
// every 100 ms, which of them were written since it last looked. Only then does it post
// msg_block_written to the block's viewer window (once, until the window takes the written
// pages), which compares only those pages and takes what changed on the caller's thread. An
// idle viewer thus costs one short wake of that thread per tick, and no message, repaint or
// hook call; a write costs a compare of the pages written, not of the array.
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

  // The frame shows the block [base, base + size); the thread starts with the first frame.
  void watch(HWND frame, uintptr_t base, std::size_t size);
  // The frame is closing; the thread ends with the last one.
  void forget_frame(HWND frame);
  // The block is about to be freed (any thread): its frames look a last time.
  void forget_block(uintptr_t base);
  // The pages of the block [base, base + size) written since the last call (or since the
  // watch began), as ascending byte ranges from base, and the frame may be told again. False
  // when the block keeps no record of writes: then all of it may have changed.
  bool take_written(HWND frame, uintptr_t base, std::size_t size, std::vector<byte_range>& out);

  // Every reset of a block's record of writes gets the next number; the last one given.
  uint64_t last_reset() const { return resets_; }
  // Starts the block's record of writes again and returns its number, for written_since();
  // 0, and nothing reset, when the watch of another frame than `frame` reads that record.
  uint64_t restart_record(HWND frame, uintptr_t base, std::size_t size);
  // The pages written since the reset numbered `mark`, which becomes a new one. False when
  // the record was reset since by anyone else, or the block keeps none.
  bool written_since(uint64_t& mark, uintptr_t base, std::size_t size,
                     std::vector<byte_range>& out);

 private:
  struct entry {
    HWND frame;
    uintptr_t base;
    std::size_t size;
    bool told = false;  // a message is on its way and the frame has not taken the pages yet
  };
  // The block's written pages as ranges, and its record reset.
  bool collect(uintptr_t base, std::size_t size, std::vector<byte_range>& out);
  static DWORD WINAPI run(void* self);
  void look();
  void start();
  void stop();

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<entry> entries_;  // under lock_
  HANDLE stop_event_ = nullptr;
  HANDLE thread_ = nullptr;
  std::vector<void*> pages_;  // take_written's buffer, kept between calls
  uint64_t resets_ = 0;       // on the thread of the FAGL calls, as every reset
};

}  // namespace aview
