// The blocks agl_allocate handed out: only these are ever freed, read or watched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace aview {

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
  // Size of the block starting at `address`, 0 if it is not one of ours.
  std::size_t size_of(uintptr_t address) const;

 private:
  block_memory memory_;
  std::map<uintptr_t, std::size_t> blocks_;
};

}  // namespace aview
