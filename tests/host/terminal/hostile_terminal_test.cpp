// Both programs on a terminal that says absurd or late things, or goes away:
// sizes no terminal has are not believed and no picture passes its bound,
// replies that come late are never keys, and a terminal gone ends the run as
// a hangup with nothing more written. Over a scripted terminal, in event terms.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/terminal/display.h"
#include "host/terminal/size_limits.h"
#include "pc/machine.h"
#include "show/show.h"
#include "tests/host/terminal/image_decoder.h"
#include "tests/host/terminal/scripted_terminal.h"
#include "tests/support/program_run.h"
#include "viewer/viewer.h"

namespace {

using host::terminal::PixelProtocol;
using host::terminal::PixelRequest;
using host::terminal::PixelSize;
using terminal_test::ScriptedTerminal;

constexpr std::string_view kEscape = "\x1b[27u";
constexpr int kMostPictureWidth = 320 * host::terminal::kMostPictureFactor;
constexpr int kMostPictureHeight = 240 * host::terminal::kMostPictureFactor;

int RunOn(ScriptedTerminal& terminal, const pc::Program& program,
          const host::terminal::TerminalLook& look = {}) {
  testing_support::TempDir dir;
  pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
  const auto display = host::terminal::MakeDisplayOn(terminal, look, {}, nullptr);
  const int status = host::RunOnDisplay(machine, *display, program);
  EXPECT_FALSE(terminal.IsOpen()) << "the terminal was not given back";
  return status;
}

// A picture of 16 colour bars for a few frames, then the text page again.
void ShowBars(pc::Machine& machine) {
  machine.bios_video.SetMode(0x13);
  const auto pixels = machine.video.PixelMemory();
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i % 320 / 20);
  machine.Delay(pc::MillisToMicros(100));
  machine.bios_video.SetMode(0x03);
  machine.Delay(pc::MillisToMicros(100));
}

struct AbsurdCase {
  const char* name;
  int columns;
  int rows;
  PixelRequest pixels;
  PixelSize look_cell;  // known before the terminal's answers
  PixelSize area;       // as the kernel reports it
  std::string reply;    // to the start-up probe; empty: it cannot answer
  int width;            // of the picture sent; 0 for symbols
};

// Sizes that would ask for gigabytes: a picture's never passes the bound, and
// the layout never passes the largest terminal believed.
TEST(HostileTerminalTest, AbsurdSizesNeverMakeAPicturePastTheBound) {
  const std::string kitty = "\x1b_Gi=31;OK\x1b\\";
  const AbsurdCase cases[] = {
      // The bound, in the largest terminal believed.
      {"65535x65535 cells, kitty",
       65535,
       65535,
       PixelRequest::kKitty,
       {8, 16},
       {},
       "",
       kMostPictureWidth},
      {"65535x65535 cells, sixel",
       65535,
       65535,
       PixelRequest::kSixel,
       {8, 16},
       {},
       "",
       kMostPictureWidth},
      {"65535x65535 cells, symbols", 65535, 65535, PixelRequest::kSymbols, {}, {}, "", 0},
      // A cell too large to believe: guessed and scaled, or symbols for sixel.
      {"cell 10000x10000 answered, kitty",
       80,
       25,
       PixelRequest::kAuto,
       {},
       {},
       "\x1b[6;10000;10000t" + kitty + "\x1b[?62;c",
       320},
      {"cell 1000x1000 answered, sixel",
       80,
       25,
       PixelRequest::kAuto,
       {},
       {},
       "\x1b[6;1000;1000t\x1b[?62;4c",
       0},
      {"text area 999999 px answered, kitty",
       80,
       25,
       PixelRequest::kAuto,
       {},
       {},
       "\x1b[4;999999;999999t" + kitty + "\x1b[?62;c",
       320},
      {"kernel's 65535x65535 px, sixel", 80, 25, PixelRequest::kSixel, {}, {65535, 65535}, "", 320},
      {"cell 10000x10000 given, iTerm2",
       80,
       25,
       PixelRequest::kIterm2,
       {10000, 10000},
       {},
       "",
       320},
      // A large cell believed: the bound again.
      {"cell 200x400 answered, iTerm2",
       80,
       25,
       PixelRequest::kIterm2,
       {},
       {},
       "\x1b[6;400;200t\x1b[?62;c",
       kMostPictureWidth},
  };
  for (const AbsurdCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal terminal(c.columns, c.rows);
    terminal.SetAreaPixels(c.area);
    if (!c.reply.empty()) terminal.AnswerProbe(c.reply);
    host::terminal::TerminalLook look;
    look.pixels.request = c.pixels;
    look.cell = c.look_cell;
    ASSERT_EQ(RunOn(terminal, ShowBars, look), 0);
    int widest = 0;
    for (const auto& sequence : terminal_test::FindImages(terminal.Output())) {
      // Placements and deletes carry no picture, nor does the probe's query.
      const auto action = sequence.keys.find("a");
      if (sequence.kind == terminal_test::ImageKind::kKittyPlace ||
          sequence.kind == terminal_test::ImageKind::kKittyDelete ||
          (action != sequence.keys.end() && action->second == "q")) {
        continue;
      }
      const auto image = terminal_test::Decode(sequence);
      ASSERT_TRUE(image.has_value());
      EXPECT_LE(image->width, kMostPictureWidth);
      EXPECT_LE(image->height, kMostPictureHeight);
      EXPECT_EQ(image->width * 3, image->height * 4);
      widest = std::max(widest, image->width);
    }
    EXPECT_EQ(widest, c.width);
  }
}

// The page in a terminal reporting 65535 x 65535 cells: centred in the
// largest terminal believed, its top-left part.
TEST(HostileTerminalTest, APageInAHugeTerminalIsCentredInWhatIsBelieved) {
  ScriptedTerminal terminal(65535, 65535);
  std::string shown;
  terminal.on_wait = [&](const ScriptedTerminal& t, int) {
    if (shown.empty()) shown = t.Output();
  };
  terminal.TypeAt(1000, std::string(kEscape));
  ASSERT_EQ(RunOn(terminal, viewer::RunViewer), 0);
  // The page's last row drawn from its first column, at the believed centre.
  const int top = (host::terminal::kMostRows - 25) / 2 + 1;
  const int left = (host::terminal::kMostColumns - 80) / 2 + 1;
  const std::string at = "\x1b[" + std::to_string(top + 24) + ";" + std::to_string(left) + "H";
  EXPECT_NE(shown.find(at), std::string::npos) << "no move to " << testing::PrintToString(at);
}

// What a kitty terminal answers to the start-up probe, arriving long after
// the probe gave up on it: in one read, or in pieces a read apart.
TEST(HostileTerminalTest, RepliesArrivingLateAreNeverKeys) {
  const std::string replies =
      "\x1bP1$r0;38:2:1:2:3m\x1b\\\x1bP1+r524742\x1b\\\x1b[?0u\x1b_Gi=31;OK\x1b\\"
      "\x1b[6;20;10t\x1b[4;500;800t\x1b[?62;4;22c\x1b]11;rgb:0000/0000/0000\x07";
  for (const double late_ms : {700.0, 2000.0}) {
    for (const bool in_pieces : {false, true}) {
      SCOPED_TRACE(std::to_string(late_ms) + (in_pieces ? " ms, in pieces" : " ms"));
      ScriptedTerminal terminal(80, 25);
      if (in_pieces) {
        for (std::size_t at = 0; at < replies.size(); at += 5) {
          terminal.TypeAt(late_ms + static_cast<double>(at) / 5, replies.substr(at, 5));
        }
      } else {
        terminal.TypeAt(late_ms, replies);
      }
      terminal.TypeAt(8000, "x");
      ASSERT_EQ(RunOn(terminal, show::RunShow), 0);
      // The show waited for the key typed at 8 s, not for anything before it.
      EXPECT_GE(terminal.NowMs(), 8000);
    }
  }
}

// Alt with Enter, Backspace, Tab or Escape gives words the old BIOS calls
// drop: the list stays until its own Escape.
TEST(HostileTerminalTest, AltWithEnterBackspaceTabOrEscapeLeavesTheListAlone) {
  for (const char* alt_key : {"\x1b\r", "\x1b\x7f", "\x1b\t", "\x1b\x1b", "\x1b[13;3u"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(alt_key)));
    ScriptedTerminal terminal(80, 25);
    terminal.TypeAt(1000, alt_key);
    terminal.TypeAt(10000, std::string(kEscape));
    ASSERT_EQ(RunOn(terminal, viewer::RunViewer), 0);
    EXPECT_GE(terminal.NowMs(), 10000) << "the list ended before its Escape";
  }
}

// The terminal goes away (its far end closed, no signal sent): the run ends
// as a hangup, whatever the program was doing, and nothing is written after.
TEST(HostileTerminalTest, ATerminalGoneEndsTheRunAsAHangup) {
  struct Case {
    const char* name;
    pc::Program program;
    double gone_ms;
    host::terminal::TerminalLook look;
  };
  host::terminal::TerminalLook kitty;
  kitty.pixels.request = PixelRequest::kKitty;
  kitty.cell = {10, 20};
  const Case cases[] = {
      {"kelvix waiting in its list", viewer::RunViewer, 1000, {}},
      {"brevan fading in, kitty", show::RunShow, 300, kitty},
      {"brevan waiting for its key", show::RunShow, 5000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal terminal(80, 25);
    terminal.HangUpAt(c.gone_ms);
    EXPECT_EQ(RunOn(terminal, c.program, c.look), 128 + SIGHUP);
    EXPECT_LT(terminal.NowMs(), c.gone_ms + 100);
    EXPECT_EQ(terminal.WrittenAfterHangUp(), 0u);
  }
  // While the start-up probe waits for its answer.
  ScriptedTerminal terminal(80, 25);
  terminal.AnswerProbe("\x1b[?62;c", 400);
  terminal.HangUpAt(100);
  EXPECT_EQ(RunOn(terminal, viewer::RunViewer), 128 + SIGHUP);
  EXPECT_EQ(terminal.WrittenAfterHangUp(), 0u);
}

// A signal while the start-up probe waits for a terminal slow to answer ends
// the run then, not once the probe has given up.
TEST(HostileTerminalTest, ASignalEndsTheProbesWait) {
  ScriptedTerminal terminal(80, 25);
  terminal.AnswerProbe("\x1b[?62;c", 400);
  terminal.SignalAt(100, SIGTERM);
  EXPECT_EQ(RunOn(terminal, viewer::RunViewer), 128 + SIGTERM);
  EXPECT_LT(terminal.NowMs(), 150);
}

}  // namespace
