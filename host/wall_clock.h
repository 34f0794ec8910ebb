// The wall clock as machine time, for pacing a run to a person.
#pragma once

#include <chrono>
#include <functional>

#include "pc/clock.h"

namespace host {

class WallClock {
 public:
  using Source = std::function<std::chrono::steady_clock::time_point()>;
  static Source SteadySource() {
    return [] { return std::chrono::steady_clock::now(); };
  }
  // Reads the steady clock, or another source (a scripted terminal's).
  WallClock() : WallClock(SteadySource()) {}
  explicit WallClock(Source source) : source_(std::move(source)) {}

  // The run starts now on the wall and at machine_now on the machine.
  void Start(pc::Micros machine_now);
  // Wall time passed since the start, as the machine time it corresponds to.
  pc::Micros Now() const;
  // Time the process spent stopped does not count.
  void Skip(pc::Micros span) { start_ += std::chrono::microseconds(span.count); }
  // Milliseconds from the wall's now until it reaches machine time `at`
  // (rounded up, so a wait for it does not wake early); 0 if already there.
  int MillisUntil(pc::Micros at) const;

 private:
  Source source_;
  std::chrono::steady_clock::time_point start_{};
  pc::Micros machine_start_{};
};

}  // namespace host
