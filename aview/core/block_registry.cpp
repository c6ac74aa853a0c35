#include "aview/core/block_registry.h"

#include <cstdlib>

namespace aview {

block_memory heap_memory() {
  return {[](std::size_t bytes) { return std::calloc(bytes, 1); },
          [](void* block) { std::free(block); }};
}

block_registry::~block_registry() {
  for (const auto& [address, size] : blocks_) memory_.release(reinterpret_cast<void*>(address));
}

void* block_registry::allocate(std::size_t bytes) {
  void* block = memory_.allocate(bytes == 0 ? 1 : bytes);
  if (block != nullptr) blocks_[reinterpret_cast<uintptr_t>(block)] = bytes == 0 ? 1 : bytes;
  return block;
}

bool block_registry::release(void* block) {
  const auto found = blocks_.find(reinterpret_cast<uintptr_t>(block));
  if (found == blocks_.end()) return false;
  blocks_.erase(found);
  memory_.release(block);
  return true;
}

std::size_t block_registry::size_of(uintptr_t address) const {
  const auto found = blocks_.find(address);
  return found == blocks_.end() ? 0 : found->second;
}

}  // namespace aview
