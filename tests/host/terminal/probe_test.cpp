// The terminal's replies to the start-up probe, as real terminals send them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

struct GraphicsCase {
  const char* name;
  std::string bytes;
  bool sixel;
  bool kitty_graphics;
  host::terminal::PixelSize cell;
  host::terminal::PixelSize text_area;
  std::string typed;
};

TEST(ProbeRepliesTest, GraphicsAndCellSize) {
  const GraphicsCase cases[] = {
      // xterm as a VT340: sixel among the attributes, the cell size, the window size refused.
      {"xterm vt340",
       "\x1b[6;13;6t\x1b[?63;1;2;3;4;6;9;15;16;22;28c",
       true,
       false,
       {6, 13},
       {},
       ""},
      // kitty: graphics OK, both sizes.
      {"kitty",
       "\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;500;800t\x1b[?62;c",
       false,
       true,
       {10, 20},
       {800, 500},
       ""},
      // A terminal that knows the graphics query but cannot show this image.
      {"kitty error", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c", false, false, {}, {}, ""},
      // Another program's image answer is not ours.
      {"other id", "\x1b_Gi=7;OK\x1b\\\x1b[?62;c", false, false, {}, {}, ""},
      // foot: sixel and the text area only.
      {"foot", "\x1b[4;600;960t\x1b[?62;4;22c", true, false, {}, {960, 600}, ""},
      // The class alone is never the attribute: VT420 class 64 has no 4.
      {"class 4 lookalike", "\x1b[?4;6c", false, false, {}, {}, ""},
      {"tmux", "\x1b[?1;2c", false, false, {}, {}, ""},
      // A report of another kind, or malformed, is left as typed bytes.
      {"other report", "\x1b[8;25;80t\x1b[?62c", false, false, {}, {}, "\x1b[8;25;80t"},
      {"short report", "\x1b[6;13t\x1b[?62c", false, false, {}, {}, "\x1b[6;13t"},
      // After DA1, a size is typing.
      {"late size", "\x1b[?62;4c\x1b[6;13;6t", true, false, {}, {}, "\x1b[6;13;6t"},
      // A cell no terminal has is a reply, but not believed; the text area is
      // only shared out later, and checked then.
      {"absurd cell",
       "\x1b[6;10000;10000t\x1b[4;999999;1t\x1b[?62c",
       false,
       false,
       {},
       {1, 999999},
       ""},
      {"cell of 1 pixel", "\x1b[6;1;1t\x1b[?62c", false, false, {}, {}, ""},
      {"largest cell", "\x1b[6;512;256t\x1b[?62c", false, false, {256, 512}, {}, ""},
      // Strings of every kind around the replies are consumed, not typed.
      {"strings",
       "\x1b]11;rgb:0/0/0\x07\x1b^pm\x1b\\\x1bXsos\x1b\\\x1b[?62c",
       false,
       false,
       {},
       {},
       ""},
  };
  for (const GraphicsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReplies got = ParseProbeReplies(c.bytes);
    EXPECT_TRUE(got.device_attributes);
    EXPECT_EQ(got.sixel, c.sixel);
    EXPECT_EQ(got.kitty_graphics, c.kitty_graphics);
    EXPECT_EQ(got.cell, c.cell);
    EXPECT_EQ(got.text_area, c.text_area);
    EXPECT_EQ(got.typed, c.typed);
  }
}

// A terminal played by the test: answers the probe after a delay of its
// wall clock, or never; its wall moves only while the probe waits.
class AnsweringTerminal : public host::terminal::TerminalPort {
 public:
  AnsweringTerminal(std::string reply, int delay_ms)
      : reply_(std::move(reply)), delay_ms_(delay_ms) {}
  void Open() override {}
  void Close() override {}
  bool CanAnswer() const override { return true; }
  void Suspend() override {}
  void Reenter() override {}
  void EnableKittyKeys() override {}
  void Size(int& columns, int& rows) const override {
    columns = 80;
    rows = 25;
  }
  void Write(std::string_view bytes) override {
    asked_ += bytes;
    answer_at_ms_ = now_ms_ + delay_ms_;
  }
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) override {
    if (answer_at_ms_ < 0 || reply_.empty() || now_ms_ + timeout_ms < answer_at_ms_) {
      now_ms_ += timeout_ms;
      return 0;
    }
    now_ms_ = std::max(now_ms_, answer_at_ms_);
    const std::size_t n = std::min(buffer.size(), reply_.size());
    std::copy_n(reply_.begin(), n, buffer.begin());
    reply_.erase(0, n);
    return n;
  }
  host::terminal::PendingSignals TakeSignals() override { return {}; }
  host::terminal::WallTime Now() const override {
    return host::terminal::WallTime{} + std::chrono::milliseconds(now_ms_);
  }
  const std::string& Asked() const { return asked_; }

 private:
  std::string reply_;
  int delay_ms_;
  int now_ms_ = 0;
  int answer_at_ms_ = -1;
  std::string asked_;
};

// One round trip whatever is asked: a terminal that answers is done when its
// DA1 reply comes, one that answers nothing costs exactly the timeout.
TEST(RunProbeTest, StartsWithinTheProbesTime) {
  struct Case {
    const char* name;
    std::string reply;
    bool ask_graphics;
    double elapsed_ms;
    bool sixel, kitty_graphics;
  };
  const Case cases[] = {
      {"sixel", "\x1b[6;13;6t\x1b[?63;1;2;4c", true, 12, true, false},
      {"kitty", "\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", true, 12, false, true},
      {"neither", "\x1b[?1;2c", true, 12, false, false},
      {"silent", "", true, 500, false, false},
      {"silent, no graphics asked", "", false, 500, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweringTerminal terminal(c.reply, 12);
    const auto probe = host::terminal::RunProbe(terminal, false, 500, c.ask_graphics);
    EXPECT_EQ(probe.answered, !c.reply.empty());
    EXPECT_EQ(probe.elapsed_ms, c.elapsed_ms);
    EXPECT_EQ(probe.sixel, c.sixel);
    EXPECT_EQ(probe.kitty_graphics, c.kitty_graphics);
    EXPECT_EQ(probe.typed, "");
    EXPECT_EQ(terminal.Asked().find("\x1b_G") != std::string::npos, c.ask_graphics);
    EXPECT_TRUE(terminal.Asked().ends_with("\x1b[16t\x1b[14t\x1b[c"));
  }
}

TEST(ProbeRepliesTest, ReplySplitAcrossReadsWaitsForItsEnd) {
  const std::string whole =
      "x\x1bP1$r0;38:2:1:2:3m\x1b\\\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4;c";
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
  EXPECT_TRUE(all.sixel && all.kitty_graphics);
  EXPECT_EQ(all.cell, (host::terminal::PixelSize{10, 20}));
  EXPECT_EQ(all.typed, "x");
}

TEST(ProbeQueryTest, AsksDeviceAttributesLastAndColourOnlyWhenAsked) {
  for (const bool ask_colour : {false, true}) {
    SCOPED_TRACE(ask_colour);
    const std::string query = host::terminal::ProbeQuery(ask_colour);
    EXPECT_TRUE(query.ends_with("\x1b[16t\x1b[14t\x1b[c"));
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
