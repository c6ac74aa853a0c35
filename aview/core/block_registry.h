// The blocks agl_allocate handed out: only these are ever freed, read or watched. The
// registry is the one part of the library that any thread may use, so it is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace aview {

// A block as the registry knows it. The serial tells a block from a later one that the
// heap placed at the same address; 0 means "not a block of ours".
struct block_info {
  std::size_t size = 0;
  uint64_t serial = 0;
};

// Where blocks come from: zero-filled memory of at least the given size, and its release.
struct block_memory {
  void* (*allocate)(std::size_t bytes) = nullptr;
  void (*release)(void* block) = nullptr;
};
// The C heap.
block_memory heap_memory();

class block_registry {
 public:
  explicit block_registry(block_memory memory = heap_memory()) : memory_(memory) {}
  block_registry(const block_registry&) = delete;
  block_registry& operator=(const block_registry&) = delete;
  ~block_registry();

  // A zero-filled block of at least `bytes` bytes (at least 1), or nullptr.
  void* allocate(std::size_t bytes);
  // Frees the block if this registry handed it out; returns false (and does nothing) if not.
  bool release(void* block);
  // The block starting at `address`; size and serial 0 if it is not one of ours.
  block_info find(uintptr_t address) const;
  // Size of the block starting at `address`, 0 if it is not one of ours.
  std::size_t size_of(uintptr_t address) const { return find(address).size; }

  // The registry locked for as long as this lives: no block is freed while it is read.
  class held {
   public:
    explicit held(const block_registry& registry) : registry_(registry), lock_(registry.mutex_) {}
    block_info find(uintptr_t address) const { return registry_.find_locked(address); }

   private:
    const block_registry& registry_;
    std::lock_guard<std::mutex> lock_;
  };

 private:
  block_info find_locked(uintptr_t address) const;

  block_memory memory_;
  mutable std::mutex mutex_;
  std::map<uintptr_t, block_info> blocks_;
  uint64_t last_serial_ = 0;
};

}  // namespace aview
