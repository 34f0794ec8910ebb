#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/machine.h"

namespace {

TEST(Clock, FrameEdgesAreAnnouncedOnceEachInOrder) {
  pc::Clock clock;
  std::vector<std::int64_t> edges;
  clock.on_frame_edge = [&] { edges.push_back(clock.Now().count); };
  clock.Advance(pc::MillisToMicros(50));  // crosses three edges at 70.086 Hz
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_EQ(edges[0], pc::FrameStart(1).count);
  EXPECT_EQ(edges[2], pc::FrameStart(3).count);
  EXPECT_EQ(clock.Now(), pc::MillisToMicros(50));
  clock.Advance(pc::Micros{0});
  EXPECT_EQ(edges.size(), 3u);
}

TEST(Clock, SeventyFramesTakeOneSecondAndTicksRunAt18Point2Hz) {
  EXPECT_EQ(pc::FrameAt(pc::MillisToMicros(1000)), 70);
  EXPECT_EQ(pc::TicksAt(pc::MillisToMicros(1000)), 18u);
  EXPECT_EQ(pc::TicksAt(pc::MillisToMicros(10'000)), 182u);
  EXPECT_EQ(pc::TicksAt(pc::Micros{54'925}), 0u);
  EXPECT_EQ(pc::TicksAt(pc::Micros{54'926}), 1u);
}

// Over one frame, 3DAh bit 3 is set for the retrace at the frame's start and
// clear for the rest; each read costs one microsecond.
TEST(Clock, RetraceBitFollowsTheFrameClock) {
  pc::Machine machine;
  std::string pattern;
  const pc::Micros frame = pc::FrameStart(1);
  while (machine.Now() < frame + frame) {
    const bool retrace = (machine.In(0x3DA) & 0x08) != 0;
    if (pattern.empty() || pattern.back() != (retrace ? 'R' : '.')) pattern += retrace ? 'R' : '.';
  }
  EXPECT_EQ(pattern, "R.R.");  // t=1 us is still in frame 0's retrace
  int set = 0;
  pc::Machine fresh;
  while (fresh.Now() < pc::FrameStart(1)) {
    if ((fresh.In(0x3DA) & 0x08) != 0) ++set;
  }
  EXPECT_EQ(set, pc::kRetraceLength.count - 1);
}

TEST(Clock, TickCountReadsAreChargedAndFollowTime) {
  pc::Machine machine;
  EXPECT_EQ(machine.ReadTickCount(), 0u);
  EXPECT_EQ(machine.Now(), pc::kPollCost);
  machine.Delay(pc::MillisToMicros(110));
  EXPECT_EQ(machine.ReadTickCount(), 2u);
}

}  // namespace
