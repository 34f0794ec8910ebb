// Heap blocks: what the programs allocate, counted against the heap's capacity.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "kit/console.h"
#include "pc/heap.h"

namespace kit {

// A block of the program heap holding one T, given back when it goes; an
// allocation the heap cannot meet stops the program with run-time error 203.
template <class T>
class HeapBlock {
 public:
  HeapBlock() = default;
  static HeapBlock Allocate(Console& console, std::size_t bytes = sizeof(T),
                            const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    if (!console.Pc().heap.Allocate(bytes)) console.AbortRun(kOutOfMemoryCode, file, line);
    HeapBlock block;
    block.heap_ = &console.Pc().heap;
    block.bytes_ = bytes;
    block.value_ = std::make_unique<T>();
    return block;
  }
  HeapBlock(HeapBlock&& other) noexcept { *this = std::move(other); }
  HeapBlock& operator=(HeapBlock&& other) noexcept {
    Free();
    heap_ = std::exchange(other.heap_, nullptr);
    bytes_ = other.bytes_;
    value_ = std::move(other.value_);
    return *this;
  }
  ~HeapBlock() { Free(); }

  void Free() {
    if (heap_ != nullptr) heap_->Free(bytes_);
    heap_ = nullptr;
    value_.reset();
  }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_.get(); }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  pc::Heap* heap_ = nullptr;
  std::size_t bytes_ = 0;
  std::unique_ptr<T> value_;
};

}  // namespace kit
