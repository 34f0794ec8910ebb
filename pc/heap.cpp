/*
 * Counts heap use in 8-byte granules: Allocate refuses what would pass capacity, and Free never
 * takes use below zero.
 */
#include "pc/heap.h"

namespace pc {

bool Heap::Allocate(std::size_t bytes) {
  const std::size_t size = Granule(bytes);
  if (size > capacity_bytes_ - used_bytes_) return false;
  used_bytes_ += size;
  return true;
}

void Heap::Free(std::size_t bytes) {
  const std::size_t size = Granule(bytes);
  used_bytes_ = size > used_bytes_ ? 0 : used_bytes_ - size;
}

}  // namespace pc
