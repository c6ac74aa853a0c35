/*
 * Maps each handed-out block's start address to its size and serial, and allocates and frees
 * through the block_memory pair it was given. Every member that reads or changes the map takes the
 * mutex. held keeps the lock across several finds, so no release can free a block meanwhile.
 */
#include "aview/core/block_registry.h"

#include <cstdlib>

namespace aview {

block_memory heap_memory() {
  return {[](std::size_t bytes) { return std::calloc(bytes, 1); },
          [](void* block) { std::free(block); }};
}

block_registry::~block_registry() {
  for (const auto& [address, info] : blocks_) memory_.release(reinterpret_cast<void*>(address));
}

void* block_registry::allocate(std::size_t bytes) {
  // Zero bytes become one, so every block has a nonzero size and size 0 can mean not ours.
  const std::size_t size = bytes == 0 ? 1 : bytes;
  void* block = memory_.allocate(size);
  if (block == nullptr) return nullptr;
  const std::lock_guard<std::mutex> lock(mutex_);
  // Serials start at 1, so 0 never names a block.
  blocks_[reinterpret_cast<uintptr_t>(block)] = {size, ++last_serial_};
  return block;
}

bool block_registry::release(void* block) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = blocks_.find(reinterpret_cast<uintptr_t>(block));
  if (found == blocks_.end()) return false;
  blocks_.erase(found);
  // Freed under the lock: a reader holding the registry never sees the memory go.
  memory_.release(block);
  return true;
}

block_info block_registry::find(uintptr_t address) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return find_locked(address);
}

block_info block_registry::find_locked(uintptr_t address) const {
  const auto found = blocks_.find(address);
  return found == blocks_.end() ? block_info{} : found->second;
}

}  // namespace aview
