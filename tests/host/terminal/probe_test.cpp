// The terminal's replies to the start-up probe, as real terminals send them.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/probe.h"
#include "tests/host/terminal/vterm_screen.h"

namespace {

using host::terminal::ParseProbeReplies;
using host::terminal::ProbeReplies;

struct ReplyCase {
  const char* name;
  std::string bytes;
  bool true_colour;
  bool kitty_keyboard;
  bool device_attributes;
  std::string typed;
};

TEST(ProbeRepliesTest, WhatEachTerminalSays) {
  const ReplyCase cases[] = {
      // xterm built with direct colour: the pen read back with an empty colour space.
      {"xterm direct",
       "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1bP1+r524742=382F382F38\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;"
       "22;28c",
       true, false, true, ""},
      // xterm with the 256 palette: the pen comes back as the nearest index, no RGB.
      {"xterm 256", "\x1bP1$r0;38;5;16m\x1b\\\x1bP0+r524742\x1b\\\x1b[?63;1;2;6;9;15;16;22;28c",
       false, false, true, ""},
      // tmux answers only DA1.
      {"tmux", "\x1b[?1;2c", false, false, true, ""},
      // VTE rejects the SGR request and has no XTGETTCAP.
      {"vte", "\x1bP0$r\x1b\\\x1b[?65;1;9c", false, false, true, ""},
      // kitty: semicolons in the pen, RGB granted, keyboard flags 0.
      {"kitty", "\x1bP1$r0;38;2;1;2;3m\x1b\\\x1bP1+r524742\x1b\\\x1b[?0u\x1b[?62;c", true, true,
       true, ""},
      // A terminal already in a keyboard mode answers with its flags.
      {"kitty flags 31", "\x1b[?31u\x1b[?62;c", false, true, true, ""},
      // Colons as sent; RGB among other names.
      {"colon pen", "\x1bP1$r38:2:1:2:3m\x1b\\\x1b[?62c", true, false, true, ""},
      {"rgb among names", "\x1bP1+r54632;524742=38\x1b\\\x1b[?62c", true, false, true, ""},
      // A refused XTGETTCAP names the capability too: still no.
      {"rgb refused", "\x1bP0+r524742\x1b\\\x1b[?62c", false, false, true, ""},
      // A string ended with BEL instead of ST.
      {"bel ending", "\x1bP1$r0;38:2:1:2:3m\x07\x1b[?62c", true, false, true, ""},
      // The pen's numbers elsewhere in the reply are not the pen.
      {"other colour", "\x1bP1$r0;48;2;1;2;3m\x1b\\\x1b[?62c", false, false, true, ""},
      {"longer number", "\x1bP1$r0;38;2;1;2;35m\x1b\\\x1b[?62c", false, false, true, ""},
      // The Linux console: DA1 only.
      {"linux console", "\x1b[?6c", false, false, true, ""},
      // Keys typed around and between the replies are kept in order.
      {"typed around", "ab\x1b[A\x1bP0$r\x1b\\\r\x1b[?1;2cq\x1b", false, false, true,
       "ab\x1b[A\rq\x1b"},
      {"escape before da1", "\x1b\x1b[?1;2c", false, false, true, "\x1b"},
      {"alt key", "\x1bx\x1b[?1;2c", false, false, true, "\x1bx"},
      // After DA1 everything is typing, even what looks like a reply.
      {"after da1", "\x1b[?1;2c\x1b[?0u", false, false, true, "\x1b[?0u"},
      // No DA1 yet: nothing finished.
      {"waiting", "\x1bP1$r0;38:2:1:2:3m\x1b\\", true, false, false, ""},
      {"nothing", "", false, false, false, ""},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReplies got = ParseProbeReplies(c.bytes);
    EXPECT_EQ(got.true_colour, c.true_colour);
    EXPECT_EQ(got.kitty_keyboard, c.kitty_keyboard);
    EXPECT_EQ(got.device_attributes, c.device_attributes);
    EXPECT_EQ(got.typed, c.typed);
    EXPECT_EQ(got.consumed, c.bytes.size());
  }
}

TEST(ProbeRepliesTest, ReplySplitAcrossReadsWaitsForItsEnd) {
  const std::string whole = "x\x1bP1$r0;38:2:1:2:3m\x1b\\\x1b[?0u\x1b[?62;c";
  // Every prefix: what is finished is read, what is not is left for later.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const ProbeReplies part = ParseProbeReplies(whole.substr(0, cut));
    EXPECT_FALSE(part.device_attributes);
    EXPECT_LE(part.consumed, cut);
    EXPECT_EQ(part.typed, cut == 0 ? "" : "x");
    // The unfinished rest is one sequence starting with Escape.
    if (part.consumed < cut) {
      EXPECT_EQ(whole[part.consumed], '\x1b');
    }
  }
  const ProbeReplies all = ParseProbeReplies(whole);
  EXPECT_TRUE(all.device_attributes && all.true_colour && all.kitty_keyboard);
  EXPECT_EQ(all.typed, "x");
}

TEST(ProbeQueryTest, AsksDeviceAttributesLastAndColourOnlyWhenAsked) {
  for (const bool ask_colour : {false, true}) {
    SCOPED_TRACE(ask_colour);
    const std::string query = host::terminal::ProbeQuery(ask_colour);
    EXPECT_TRUE(query.ends_with("\x1b[?u\x1b[c"));
    EXPECT_EQ(query.find("\x1bP$qm\x1b\\") != std::string::npos, ask_colour);
    EXPECT_EQ(query.find("\x1bP+q524742\x1b\\") != std::string::npos, ask_colour);
    // A terminal that understands none of it shows nothing and keeps no pen.
    terminal_test::VTermScreen term(25, 80);
    term.Feed(query);
    term.Feed("A");
    EXPECT_EQ(term.Cell(0, 0).glyph, U'A');
    EXPECT_EQ(term.Cell(1, 0).glyph, 0u);
    const terminal_test::ScreenCell cell = term.Cell(0, 0);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  }
}

// A real emulator's answers to the real query.
TEST(ProbeRepliesTest, LibvtermsOwnAnswers) {
  terminal_test::VTermScreen term(25, 80);
  term.Feed(host::terminal::ProbeQuery(true));
  const ProbeReplies got = ParseProbeReplies(term.Replies());
  EXPECT_TRUE(got.device_attributes);
  EXPECT_TRUE(got.true_colour);
  EXPECT_FALSE(got.kitty_keyboard);
  EXPECT_EQ(got.typed, "");
}

}  // namespace
