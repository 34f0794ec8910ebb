/*
 * Maps steady-clock time to machine time: Start pins both origins, and Now adds the wall time
 * passed to the machine origin.
 */
#include "host/wall_clock.h"

namespace host {

void WallClock::Start(pc::Micros machine_now) {
  start_ = source_();
  machine_start_ = machine_now;
}

pc::Micros WallClock::Now() const {
  const auto passed = std::chrono::duration_cast<std::chrono::microseconds>(source_() - start_);
  return machine_start_ + pc::Micros{passed.count()};
}

int WallClock::MillisUntil(pc::Micros at) const {
  const pc::Micros left = at - Now();
  if (left.count <= 0) return 0;
  // Rounds up: 1500 µs left gives 2 ms.
  return static_cast<int>((left.count + 999) / 1000);
}

}  // namespace host
