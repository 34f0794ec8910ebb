/*
 * Prints machine time, and moves the clock across each frame edge in turn, firing the callback at
 * every edge.
 */
#include "pc/clock.h"

#include <ostream>

namespace pc {

std::ostream& operator<<(std::ostream& out, Micros time) {
  return out << time.count << " us";
}

void Clock::CrossEdges(Micros target) {
  while (next_edge_ <= target) {
    now_ = next_edge_;
    next_edge_ = FrameStart(++next_frame_);
    if (on_frame_edge) on_frame_edge();
  }
  if (target > now_) now_ = target;
}

}  // namespace pc
