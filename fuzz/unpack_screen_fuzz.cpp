// Arbitrary packed streams through UnpackScreen, with any count and any
// destination size. Bytes past the count are poisoned, so reading one is an
// AddressSanitizer report, as is writing past the destination (an exact heap
// block). A smaller destination must hold the whole cells the start of a
// larger one does.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "kit/packed_screen.h"

namespace {

using fuzz_support::Check;

// Two text pages and a bit: room for every row a stream can reach.
constexpr std::size_t kLargestDestination = 8200;
constexpr std::uint8_t kUntouched = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t destination_bytes =
      input.ConsumeIntegralInRange<std::size_t>(0, kLargestDestination);
  const auto count = input.ConsumeIntegral<std::uint16_t>();
  const std::vector<std::uint8_t> source = input.ConsumeRemainingBytes<std::uint8_t>();

  const std::size_t readable = std::min<std::size_t>(count, source.size());
  ASAN_POISON_MEMORY_REGION(source.data() + readable, source.size() - readable);
  std::vector<std::uint8_t> small(destination_bytes, kUntouched);
  kit::UnpackScreen(source, small, count);
  std::vector<std::uint8_t> large(kLargestDestination, kUntouched);
  kit::UnpackScreen(source, large, count);
  ASAN_UNPOISON_MEMORY_REGION(source.data() + readable, source.size() - readable);

  // A cell is written whole or not at all: an odd last byte stays as it was.
  const std::size_t whole_cells_bytes = small.size() & ~std::size_t{1};
  Check(std::equal(small.begin(), small.begin() + static_cast<long>(whole_cells_bytes),
                   large.begin()));
  Check(whole_cells_bytes == small.size() || small.back() == kUntouched);
  return 0;
}
