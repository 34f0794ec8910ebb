#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

TEST(Keyboard, BufferHoldsFifteenKeysAndDropsTheSixteenth) {
  pc::Machine machine;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(machine.TypeKey(static_cast<std::uint16_t>(0x1E61 + i)));
  EXPECT_FALSE(machine.TypeKey(pc::key_word::kEscape));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(machine.ReadKey(), 0x1E61 + i);
  EXPECT_FALSE(machine.PeekKey().has_value());
}

TEST(Keyboard, PeekLeavesTheKeyAndEachPollCostsAMicrosecond) {
  pc::Machine machine;
  machine.TypeKey(pc::key_word::kUp);
  EXPECT_EQ(machine.PeekKey(), pc::key_word::kUp);
  EXPECT_EQ(machine.PeekKey(), pc::key_word::kUp);
  EXPECT_EQ(machine.Now(), pc::Micros{2});
  EXPECT_EQ(machine.ReadKey(), pc::key_word::kUp);
}

TEST(Keyboard, CtrlBreakCallsVector1BhThenStoresWordZero) {
  pc::Machine machine;
  int calls = 0;
  machine.SetVector(0x1B, [&] {
    ++calls;
    EXPECT_TRUE(machine.keyboard.Empty());  // the handler runs before the word is stored
  });
  machine.TypeCtrlBreak();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(machine.ReadKey(), pc::key_word::kCtrlBreak);
}

TEST(Keyboard, KeyWordsOfNamedAndPrintableKeys) {
  EXPECT_EQ(pc::key_word::Function(1), 0x3B00);
  EXPECT_EQ(pc::key_word::Function(10), 0x4400);
  EXPECT_EQ(pc::key_word::Function(11), 0x8500);
  EXPECT_EQ(pc::key_word::Function(12), 0x8600);
  EXPECT_EQ(pc::key_word::ForCharacter('a'), 0x1E61);
  EXPECT_EQ(pc::key_word::ForCharacter('A'), 0x1E41);
  EXPECT_EQ(pc::key_word::ForCharacter('1'), 0x0231);
  EXPECT_EQ(pc::key_word::ForCharacter('?'), 0x353F);
  EXPECT_EQ(pc::key_word::ForCharacter(' '), 0x3920);
  EXPECT_FALSE(pc::key_word::ForCharacter('\x01').has_value());
}

// A driver sees the program waiting only from the second empty poll in a row.
TEST(Keyboard, RepeatedEmptyPollsReachTheDriverAsIdle) {
  struct CountingDriver : pc::Driver {
    int idle = 0;
    void OnFrame(pc::Machine&) override {}
    void OnIdle(pc::Machine& m) override {
      if (++idle == 3) m.TypeKey(pc::key_word::kEnter);
    }
  } driver;
  pc::Machine machine;
  machine.AttachDriver(&driver);
  machine.PeekKey();
  EXPECT_EQ(driver.idle, 0);
  machine.Delay(pc::Micros{10});
  machine.PeekKey();
  EXPECT_EQ(driver.idle, 0);
  EXPECT_EQ(machine.ReadKey(), pc::key_word::kEnter);
  EXPECT_EQ(driver.idle, 3);
}

}  // namespace
