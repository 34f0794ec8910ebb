// The program heap: what is left of conventional memory after DOS.
#pragma once

#include <cstddef>

namespace pc {

inline constexpr std::size_t kDefaultHeapBytes = 512 * 1024;

// Bookkeeping only: blocks are C++ objects owned by their users, the heap
// decides whether the PC had room for them. Blocks round up to 8 bytes, the
// heap manager's granule.
class Heap {
 public:
  explicit Heap(std::size_t capacity_bytes) : capacity_bytes_(capacity_bytes) {}

  bool Allocate(std::size_t bytes);
  void Free(std::size_t bytes);
  std::size_t UsedBytes() const { return used_bytes_; }
  std::size_t CapacityBytes() const { return capacity_bytes_; }

  static constexpr std::size_t Granule(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

 private:
  std::size_t capacity_bytes_;
  std::size_t used_bytes_ = 0;
};

}  // namespace pc
