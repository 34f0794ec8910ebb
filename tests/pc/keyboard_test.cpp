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

// As the keyboard interrupt does it: the keys typed before the break are
// gone, int 1Bh is called, then the word 0000h is stored.
TEST(Keyboard, CtrlBreakEmptiesTheBufferCallsVector1BhThenStoresWordZero) {
  pc::Machine machine;
  machine.TypeKey(pc::key_word::kDown);
  machine.TypeKey(pc::key_word::kEnter);
  int calls = 0;
  machine.SetVector(0x1B, [&] {
    ++calls;
    EXPECT_TRUE(machine.keyboard.Empty());
  });
  machine.TypeCtrlBreak();
  machine.TypeKey(pc::key_word::kUp);  // a key after the break stays
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(machine.ReadKey(), pc::key_word::kCtrlBreak);
  EXPECT_EQ(machine.ReadKey(), pc::key_word::kUp);
  EXPECT_TRUE(machine.keyboard.Empty());
}

// Key words as an enhanced keyboard gives them (what int 16h fn 10h returns)
// and what fn 00h and 01h make of each: dropped, turned into the 84-key
// word, or passed as they are. Fn 10h returns every one as typed.
TEST(Keyboard, OldReadFunctionsDropOrTranslateTheEnhancedKeyboardsOwnKeys) {
  struct Case {
    const char* key;
    std::uint16_t typed;
    std::optional<std::uint16_t> read;  // by fn 00h; nothing: dropped
  };
  constexpr auto kDropped = std::nullopt;
  const Case cases[] = {
      // Scan codes past 84h: keys and combinations the old keyboard lacked.
      {"F11", 0x8500, kDropped},
      {"F12", 0x8600, kDropped},
      {"Shift+F11", 0x8700, kDropped},
      {"Ctrl+F12", 0x8A00, kDropped},
      {"Alt+F12", 0x8C00, kDropped},
      {"Ctrl+Up", 0x8D00, kDropped},
      {"Ctrl+grey Up", 0x8DE0, kDropped},
      {"Alt+Down", 0xA000, kDropped},
      {"Ctrl+Ins", 0x9200, kDropped},
      {"Ctrl+Tab", 0x9400, kDropped},
      {"Alt+Tab", 0xA500, kDropped},
      // New Alt combinations with old scan codes: marked F0h as buffered.
      {"Alt+Esc", 0x0100, kDropped},
      {"Alt+Backspace", 0x0E00, kDropped},
      {"Alt+[", 0x1A00, kDropped},
      {"Alt+]", 0x1B00, kDropped},
      {"Alt+Enter", 0x1C00, kDropped},
      {"Alt+;", 0x2700, kDropped},
      {"Alt+'", 0x2800, kDropped},
      {"Alt+`", 0x2900, kDropped},
      {"Alt+\\", 0x2B00, kDropped},
      {"Alt+,", 0x3300, kDropped},
      {"Alt+.", 0x3400, kDropped},
      {"Alt+/", 0x3500, kDropped},
      {"Alt+keypad *", 0x3700, kDropped},
      {"Alt+keypad -", 0x4A00, kDropped},
      {"keypad 5", 0x4C00, kDropped},
      {"Alt+keypad +", 0x4E00, kDropped},
      // The grey keys and the keypad's Enter and / in their old form.
      {"grey Up", 0x48E0, 0x4800},
      {"grey Del", 0x53E0, 0x5300},
      {"Ctrl+grey Left", 0x73E0, 0x7300},
      {"keypad Enter", 0xE00D, 0x1C0D},
      {"Ctrl+keypad Enter", 0xE00A, 0x1C0A},
      {"keypad /", 0xE02F, 0x352F},
      // The old keyboard's own words.
      {"Up", 0x4800, 0x4800},
      {"a", 0x1E61, 0x1E61},
      {"Enter", 0x1C0D, 0x1C0D},
      {"Ctrl+Enter", 0x1C0A, 0x1C0A},
      {"Esc", 0x011B, 0x011B},
      {"Ctrl+[", 0x1A1B, 0x1A1B},
      {"Shift+Tab", 0x0F00, 0x0F00},
      {"Alt+a", 0x1E00, 0x1E00},
      {"Alt+1", 0x7800, 0x7800},
      {"Alt+=", 0x8300, 0x8300},
      {"Ctrl+PgUp", 0x8400, 0x8400},
      {"Alt+F10", 0x7100, 0x7100},
      {"Alt+Space", 0x3920, 0x3920},
      {"Ctrl-Break", 0x0000, 0x0000},
      // Characters typed as Alt and their codes on the keypad: scan code 0.
      {"Alt+224", 0x00E0, 0x00E0},
      {"Alt+240", 0x00F0, 0x00F0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    pc::Machine machine;
    machine.TypeKey(c.typed);
    machine.TypeKey(pc::key_word::kF1);
    // Fn 01h reports only a key fn 00h returns, and drops the rest on the way.
    const std::uint16_t next = c.read.value_or(pc::key_word::kF1);
    EXPECT_EQ(machine.PeekKey(), next);
    EXPECT_EQ(machine.ReadKey(), next);
    if (c.read) {
      EXPECT_EQ(machine.ReadKey(), pc::key_word::kF1);
    }
    EXPECT_TRUE(machine.keyboard.Empty());

    pc::Machine enhanced;
    enhanced.TypeKey(c.typed);
    EXPECT_EQ(enhanced.ReadEnhancedKey(), c.typed);
  }
}

// Fn 01h throws away every key fn 00h would drop, so it never reports one
// that fn 00h would then wait behind; it still costs one poll.
TEST(Keyboard, PeekDropsWhatReadWouldDropAndReportsNothingWhenNothingElseIsThere) {
  pc::Machine machine;
  machine.TypeKey(0x1B00);                     // Alt+]
  EXPECT_EQ(machine.keyboard.Peek(), 0x1BF0);  // how the buffer marks it
  machine.TypeKey(0x8500);                     // F11
  EXPECT_FALSE(machine.PeekKey().has_value());
  EXPECT_TRUE(machine.keyboard.Empty());
  EXPECT_EQ(machine.Now(), pc::Micros{1});

  // Fn 00h takes a dropped key and waits on for the next.
  struct TypingDriver : pc::Driver {
    void OnFrame(pc::Machine&) override {}
    void OnIdle(pc::Machine& m) override { m.TypeKey(pc::key_word::kEnter); }
  } driver;
  machine.AttachDriver(&driver);
  machine.TypeKey(0x8600);  // F12
  EXPECT_EQ(machine.ReadKey(), pc::key_word::kEnter);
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
