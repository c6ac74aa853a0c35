// The blocks agl_allocate handed out: only these are ever freed, read or watched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace aview {

class block_registry {
 public:
  block_registry() = default;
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
  std::map<uintptr_t, std::size_t> blocks_;
};

}  // namespace aview
