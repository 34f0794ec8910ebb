// Machine time: the one clock every modelled device reads.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace pc {

// A span or point of machine time in microseconds.
struct Micros {
  std::int64_t count = 0;

  constexpr auto operator<=>(const Micros&) const = default;
  constexpr Micros operator+(Micros other) const { return Micros{count + other.count}; }
  constexpr Micros operator-(Micros other) const { return Micros{count - other.count}; }
  constexpr Micros& operator+=(Micros other) {
    count += other.count;
    return *this;
  }
};

// As "1234 us", for messages and failing tests.
std::ostream& operator<<(std::ostream& out, Micros time);

constexpr Micros MillisToMicros(std::int64_t ms) {
  return Micros{ms * 1000};
}

// One ISA bus access that a program polls in a loop (3DAh, the tick byte, a
// keyboard status check). Charging it makes every busy loop finite and the same
// length on any host.
inline constexpr Micros kPollCost{1};

// The VGA's 70.086 Hz frame clock: frame n starts at n * 10^9 / 70086 us, with
// vertical retrace (3DAh bit 3) for its first two scan lines.
inline constexpr std::int64_t kFramesPerKilosecond = 70'086;
inline constexpr Micros kRetraceLength{64};

constexpr Micros FrameStart(std::int64_t frame) {
  return Micros{frame * 1'000'000'000 / kFramesPerKilosecond};
}
constexpr std::int64_t FrameAt(Micros time) {
  return time.count * kFramesPerKilosecond / 1'000'000'000;
}
constexpr bool InRetrace(Micros time) {
  return time - FrameStart(FrameAt(time)) < kRetraceLength;
}

// The 8253 timer ticks the BIOS counter 1193182 / 65536 times a second.
constexpr std::uint32_t TicksAt(Micros time) {
  return static_cast<std::uint32_t>(time.count * 1'193'182 / (65'536LL * 1'000'000));
}

// Machine time moves only when a device charges for an access or the PC
// delays; each frame edge crossed on the way is announced in order.
class Clock {
 public:
  Micros Now() const { return now_; }
  std::int64_t Frame() const { return next_frame_ - 1; }

  // Polled accesses call this millions of times: the common case stays inline.
  void Advance(Micros span) {
    const Micros target = now_ + span;
    if (target < next_edge_) {
      now_ = target;
    } else {
      CrossEdges(target);
    }
  }
  // Called at every frame edge, with Now() at the edge.
  std::function<void()> on_frame_edge;

 private:
  void CrossEdges(Micros target);

  Micros now_{};
  std::int64_t next_frame_ = 1;
  Micros next_edge_ = FrameStart(1);
};

}  // namespace pc
