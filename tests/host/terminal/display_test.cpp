// Both programs on the terminal display over a scripted terminal, whose wall
// moves only while the display waits: when a key's effect is presented, what
// each terminal size shows, the ways out, and the bell, all in event terms.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/display.h"
#include "host/key_script.h"
#include "host/rasteriser.h"
#include "host/terminal/display.h"
#include "host/terminal/text_renderer.h"
#include "host/video_state.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "show/show.h"
#include "tests/host/png_reader.h"
#include "tests/host/terminal/image_decoder.h"
#include "tests/host/terminal/scripted_terminal.h"
#include "tests/host/terminal/vterm_screen.h"
#include "tests/support/program_run.h"
#include "viewer/viewer.h"

namespace {

using terminal_test::ScriptedTerminal;

constexpr double kFrameMs = 1e6 / 70086;
const std::string kEscape = "\x1b[27u";  // as a terminal with kitty keys sends it: no timeout

// A directory with a file longer than the screen and one shorter.
struct ArtDir {
  ArtDir() {
    std::string lines;
    for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
    dir.Write("LONG.ANS", lines);
    dir.Write("SHORT.ASC", "short\r\n");
  }
  testing_support::TempDir dir;
};

// Runs program on a fresh machine in dir on the terminal display of the look
// given; prepare, if given, sees the machine first.
int RunOn(ScriptedTerminal& terminal, const pc::Program& program,
          const std::filesystem::path& dir = ".",
          const std::function<void(pc::Machine&)>& prepare = {},
          const host::terminal::TerminalLook& look = {}) {
  pc::Machine machine(pc::MachineOptions{.current_directory = dir});
  if (prepare) prepare(machine);
  const auto display = host::terminal::MakeDisplayOn(terminal, look, {}, nullptr);
  const int status = host::RunOnDisplay(machine, *display, program);
  EXPECT_FALSE(terminal.IsOpen()) << "the terminal was not given back";
  return status;
}

bool Shows(const std::vector<std::string>& rows, std::string_view text) {
  return std::ranges::any_of(
      rows, [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

struct Sight {
  double at_ms = 0;
  std::vector<std::string> rows;
};

TEST(TerminalDisplayTest, EachKeysEffectIsPresentedBeforeTheDisplayWaits) {
  struct Key {
    const char* name;
    std::string bytes;
    double own_delay_ms;  // what the program itself waits before its first change
  };
  const Key keys[] = {
      {"Down", "\x1b[B", 0},
      {"Up", "\x1b[A", 0},
      {"F1", "\x1bOP", 0},
      {"the key that closes help", "x", 0},
      {"Enter", "\r", 0},
      // The pager waits 10 ms before each of a page's steps.
      {"PgDn", "\x1b[6~", 10},
      {"Esc in the view", kEscape, 0},
      // The roll's first step sets the start it has; the second waits a retrace.
      {"Esc in the list", kEscape, 2 * kFrameMs},
  };
  ArtDir art;
  ScriptedTerminal terminal(80, 25);
  std::vector<Sight> writes;
  std::vector<Sight> waits;
  terminal.on_write = [&](const ScriptedTerminal& t) {
    writes.push_back({t.NowMs(), t.ColouredRows()});
  };
  terminal.on_wait = [&](const ScriptedTerminal& t, int) {
    waits.push_back({t.NowMs(), t.ColouredRows()});
  };
  std::vector<double> typed_at;
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    typed_at.push_back(1000.0 * static_cast<double>(i + 1));
    terminal.TypeAt(typed_at.back(), keys[i].bytes);
  }
  ASSERT_EQ(RunOn(terminal, viewer::RunViewer, art.dir.path()), 0);

  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(keys[i].name);
    const double at = typed_at[i];
    // The screen as the key found it: the last write before it.
    const auto before = std::ranges::find_if(writes.rbegin(), writes.rend(),
                                             [at](const Sight& s) { return s.at_ms < at; });
    ASSERT_NE(before, writes.rend());
    const auto changed = std::ranges::find_if(
        writes, [&](const Sight& s) { return s.at_ms >= at && s.rows != before->rows; });
    ASSERT_NE(changed, writes.end()) << "the key changed nothing on screen";
    EXPECT_LE(changed->at_ms - at, keys[i].own_delay_ms + kFrameMs);
    if (keys[i].own_delay_ms == 0) {
      // Presented before the display's first wait after the key.
      const auto wait = std::ranges::find_if(waits, [at](const Sight& s) { return s.at_ms >= at; });
      ASSERT_NE(wait, waits.end());
      EXPECT_NE(wait->rows, before->rows) << "the wait after the key began with the old screen";
    }
  }
}

TEST(TerminalDisplayTest, FirstPictureIsTheProgramsOwn) {
  ArtDir art;
  ScriptedTerminal terminal(80, 25);
  std::vector<std::vector<std::string>> frames;
  terminal.on_write = [&](const ScriptedTerminal& t) { frames.push_back(t.Rows()); };
  terminal.TypeAt(500, kEscape);
  ASSERT_EQ(RunOn(terminal, viewer::RunViewer, art.dir.path()), 0);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(Shows(frames.front(), "KELViX v0.00001")) << "a blank frame came first";
}

// Where the list's status line lands, by terminal size: centred when larger,
// the page's top 24 rows at 80x24, a notice below that.
TEST(TerminalDisplayTest, PageIsPlacedByTerminalSize) {
  struct Case {
    int columns;
    int rows;
    int status_row;     // from 0; -1 when the notice shows instead
    int status_column;  // of "KELViX"
  };
  for (const Case& c : {Case{80, 25, 23, 3}, Case{80, 24, 23, 3}, Case{100, 31, 26, 13},
                        Case{79, 25, -1, 0}, Case{80, 23, -1, 0}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    ArtDir art;
    ScriptedTerminal terminal(c.columns, c.rows);
    std::vector<std::string> shown;
    terminal.on_wait = [&](const ScriptedTerminal& t, int) {
      if (shown.empty()) shown = t.Rows();
    };
    terminal.TypeAt(1000, kEscape);
    terminal.ResizeAt(2000, 80, 25);  // so the Escape a notice held back can be typed again
    terminal.TypeAt(3000, kEscape);
    ASSERT_EQ(RunOn(terminal, viewer::RunViewer, art.dir.path()), 0);
    if (c.status_row < 0) {
      EXPECT_TRUE(Shows(shown, "Make the terminal at least 80x24"))
          << testing::PrintToString(shown);
      EXPECT_FALSE(Shows(shown, "KELViX"));
      continue;
    }
    const std::string& row = shown[static_cast<std::size_t>(c.status_row)];
    EXPECT_EQ(row.find("KELViX"), static_cast<std::size_t>(c.status_column)) << row;
    // The list's frame is there whole: its top edge on the row above the list.
    EXPECT_TRUE(Shows(shown, "LONG.ANS"));
  }
}

TEST(TerminalDisplayTest, KeysNeverReachTheProgramBehindTheNotice) {
  ArtDir art;
  ScriptedTerminal terminal(60, 20);
  std::vector<Sight> waits;
  terminal.on_wait = [&](const ScriptedTerminal& t, int) {
    waits.push_back({t.NowMs(), t.Rows()});
  };
  terminal.TypeAt(1000, kEscape + "\x03");  // would end the list, and count one Ctrl-C
  terminal.ResizeAt(2000, 80, 25);
  terminal.TypeAt(3000, kEscape);
  ASSERT_EQ(RunOn(terminal, viewer::RunViewer, art.dir.path()), 0);
  // After the resize the list is still there, untouched by the first Escape.
  const auto after = std::ranges::find_if(waits, [](const Sight& s) { return s.at_ms >= 2000; });
  ASSERT_NE(after, waits.end());
  EXPECT_EQ(after->rows[23].find("KELViX"), 3u) << testing::PrintToString(after->rows);
}

TEST(TerminalDisplayTest, CtrlCThreeTimesWithinTwoSecondsEndsTheRun) {
  struct Case {
    const char* name;
    bool show;  // brevan, else kelvix
    std::vector<double> presses_ms;
    int status;
  };
  const Case cases[] = {
      {"kelvix ignores one, three end it", false, {1000, 1500, 2900}, 130},
      {"three spread over more than 2 s", false, {1000, 2000, 3100}, 0},
      {"brevan ends on the first", true, {3000}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArtDir art;
    ScriptedTerminal terminal(80, 25);
    for (const double at : c.presses_ms) terminal.TypeAt(at, "\x03");
    terminal.TypeAt(5000, kEscape);  // kelvix's own way out, if still running
    const pc::Program program = c.show ? pc::Program(show::RunShow) : viewer::RunViewer;
    EXPECT_EQ(RunOn(terminal, program, art.dir.path()), c.status);
  }
}

TEST(TerminalDisplayTest, EndingSignalsEndTheRunWithTheirStatus) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE}) {
    SCOPED_TRACE(signal);
    ArtDir art;
    ScriptedTerminal terminal(80, 25);
    terminal.SignalAt(1000, signal);
    EXPECT_EQ(RunOn(terminal, viewer::RunViewer, art.dir.path()), 128 + signal);
  }
}

// A long DOS call hands control to the display at its first look: the
// listing's after 256 names, the load's after 4 KiB. A signal raised there, or
// Ctrl-C typed three times while the call goes on, ends the run at once.
TEST(TerminalDisplayTest, SignalsAndCtrlCAreActedOnDuringLongDosCalls) {
  struct Case {
    const char* name;
    bool load;    // a big file loading, else a long listing
    bool ctrl_c;  // Ctrl-C three times, else SIGTERM
    int status;
  };
  const Case cases[] = {
      {"SIGTERM while listing", false, false, 143},
      {"SIGTERM while loading", true, false, 143},
      {"Ctrl-C x3 while loading", true, true, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    if (c.load) {
      dir.Write("BIG.ANS", std::string(4 << 20, '\r'));
    } else {
      for (int i = 0; i < 600; ++i) dir.Write("F" + std::to_string(i) + ".TXT", "");
    }
    ScriptedTerminal terminal(80, 25);
    if (c.load) terminal.TypeAt(1000, "\r");
    int looks = 0;         // the DOS layer's calls to the display since the first
    bool started = false;  // the call being watched is under way
    const auto prepare = [&](pc::Machine& machine) {
      machine.dos_files.on_long_call = [&, inner = machine.dos_files.on_long_call] {
        if (!started && (!c.load || terminal.NowMs() >= 1000)) {
          started = true;
          if (c.ctrl_c) {
            terminal.TypeAt(terminal.NowMs(), "\x03\x03\x03");
          } else {
            terminal.SignalAt(terminal.NowMs(), SIGTERM);
          }
        }
        if (started) ++looks;
        // Each step of the call costs host time, so the display looks at keys.
        terminal.Advance(20);
        inner();
      };
    };
    EXPECT_EQ(RunOn(terminal, viewer::RunViewer, dir.path(), prepare), c.status);
    EXPECT_EQ(looks, 1) << "the display let the call go on";
  }
}

TEST(TerminalDisplayTest, AFullKeyboardRingsTheBellOncePerBurst) {
  ArtDir art;
  ScriptedTerminal terminal(80, 25);
  // Twenty Downs arrive together twice: the BIOS holds 15 of each burst.
  std::string burst;
  for (int i = 0; i < 20; ++i) burst += "\x1b[B";
  terminal.TypeAt(1000, burst);
  terminal.TypeAt(2000, burst);
  terminal.TypeAt(3000, kEscape);
  ASSERT_EQ(RunOn(terminal, viewer::RunViewer, art.dir.path()), 0);
  EXPECT_EQ(std::ranges::count(terminal.Output(), '\a'), 2);
}

// kelvix's way out on a terminal that shifts cells, wider and taller than
// the page: after every frame the terminal shows the page the machine shows,
// cell for cell in place, and nothing beside it; the roll's and the wipe's
// frames shift rows rather than write them again.
TEST(TerminalDisplayTest, TheWayOutShiftsRowsAndEveryFrameShowsThePage) {
  constexpr int kColumns = 100;
  constexpr int kRows = 30;
  ArtDir art;
  ScriptedTerminal terminal(kColumns, kRows);
  const pc::Machine* running = nullptr;
  int frames = 0;
  int shifting_frames = 0;
  int wrong_frames = 0;
  std::size_t seen = 0;
  terminal.on_write = [&](const ScriptedTerminal& t) {
    const std::string_view bytes = std::string_view(t.Output()).substr(seen);
    seen = t.Output().size();
    if (!t.IsOpen() || t.NowMs() < 1000) return;
    const host::VideoState state = host::SampleVideo(*running);
    host::terminal::TermGrid page;
    host::terminal::ComposeTextPicture(state, host::terminal::ColourDepth::kTrueColour, page);
    host::terminal::FitTextPicture(kColumns, kRows, page);
    ++frames;
    shifting_frames += bytes.find("\x1b[P") != std::string_view::npos;
    int wrong_cells = 0;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const terminal_test::ScreenCell cell = t.Screen().Cell(column, row);
        const int c = column - (page.left - 1);
        const int r = row - (page.top - 1);
        if (c < 0 || c >= page.columns || r < 0 || r >= page.rows) {
          wrong_cells += cell.glyph != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
          continue;
        }
        const host::terminal::TermCell& want = page.At(c, r);
        wrong_cells += cell.glyph != want.glyph || t.Screen().Rgb(cell.fg) != want.fg ||
                       t.Screen().Rgb(cell.bg) != want.bg;
      }
    }
    if (wrong_cells > 0 && ++wrong_frames <= 3) {
      ADD_FAILURE() << "at " << t.NowMs() << " ms, display start " << state.display_start << ": "
                    << wrong_cells << " cells differ";
    }
  };
  terminal.TypeAt(1000, kEscape);
  host::terminal::TerminalLook look;
  look.shifts_cells = true;
  ASSERT_EQ(RunOn(
                terminal, viewer::RunViewer, art.dir.path(),
                [&](pc::Machine& machine) { running = &machine; }, look),
            0);
  EXPECT_EQ(wrong_frames, 0) << "of " << frames;
  // The roll's three sweeps and the wipe, but for the steps that land on a
  // whole row (a scroll) or change nothing shown.
  EXPECT_GT(shifting_frames, 300) << "of " << frames;
}

// The page left for the prompt on a terminal with a light background: the
// rows above the prompt's line are the PC's screen, every cell in its own
// colours (black, not the terminal's paper). A program's own end leaves the
// prompt at its cursor, as DOS did; a run the host cut short leaves it at
// the start of a fresh line below the page.
TEST(TerminalDisplayTest, ThePageLeftForThePromptIsThePCsScreenOnAnyBackground) {
  constexpr std::uint32_t kPaper = 0xFFFFFF;
  struct Case {
    const char* name;
    bool show;          // brevan, else kelvix
    std::string typed;  // once the screen is up; SIGTERM instead when empty
    int status;
    int prompt_row;  // from 0; -1: a fresh line, wherever the page ends
  };
  const Case cases[] = {
      {"kelvix's closing lines", false, kEscape, 0, 3},
      {"brevan's end screen", true, "x", 0, 22},
      {"Ctrl-C three times", false, "\x03\x03\x03", 130, -1},
      {"SIGTERM", false, "", 143, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArtDir art;
    ScriptedTerminal terminal(80, 25);
    // brevan takes its key once the picture is up.
    const double at_ms = c.show ? 8000 : 1000;
    if (c.typed.empty()) {
      terminal.SignalAt(at_ms, SIGTERM);
    } else {
      terminal.TypeAt(at_ms, c.typed);
    }
    const pc::Program program = c.show ? pc::Program(show::RunShow) : viewer::RunViewer;
    ASSERT_EQ(RunOn(terminal, program, art.dir.path()), c.status);

    terminal_test::VTermScreen light(30, 80);
    light.SetDefaultColours(0x000000, kPaper);
    light.Feed(terminal.OutputSinceClose());
    const VTermPos prompt = light.Cursor();
    if (c.prompt_row >= 0) {
      EXPECT_EQ(prompt.row, c.prompt_row);
    } else {
      EXPECT_GT(prompt.row, 0);
      for (int column = 0; column < 80; ++column) {
        const terminal_test::ScreenCell cell = light.Cell(column, prompt.row);
        ASSERT_TRUE(cell.glyph == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
            << "the prompt's line holds column " << column + 1;
      }
    }
    EXPECT_EQ(prompt.col, 0);
    int paper_cells = 0;
    for (int row = 0; row < prompt.row; ++row) {
      for (int column = 0; column < 80; ++column) {
        paper_cells += light.Rgb(light.Cell(column, row).bg) == kPaper;
      }
    }
    EXPECT_EQ(paper_cells, 0) << "cells of the page show the terminal's background";
  }
}

// The PC's bell is the terminal's: three beeps at once are one BEL, a beep
// after the PC's bell would have ended another, the last as the run ends.
TEST(TerminalDisplayTest, TheBiosBellRingsOncePerBurst) {
  ScriptedTerminal terminal(80, 25);
  std::vector<double> rung_ms;
  terminal.on_write = [&rung_ms](const ScriptedTerminal& t) {
    if (t.Output().ends_with('\a')) rung_ms.push_back(t.NowMs());
  };
  const auto beeping = [](pc::Machine& machine) {
    kit::Console console(machine);
    console.WriteText("\a\a\a");
    console.WaitMs(1000);
    console.WriteText("\a");
  };
  ASSERT_EQ(RunOn(terminal, beeping), 0);
  EXPECT_EQ(std::ranges::count(terminal.Output(), '\a'), 2);
  ASSERT_EQ(rung_ms.size(), 2u);
  EXPECT_NEAR(rung_ms[0], 0, 2 * kFrameMs);
  EXPECT_NEAR(rung_ms[1], 1000, 2 * kFrameMs);
}

}  // namespace

namespace {

// The look of a terminal that has answered that it shows pixels one way,
// with cells of 10 x 20 pixels.
host::terminal::TerminalLook PixelLook(host::terminal::PixelProtocol protocol) {
  host::terminal::TerminalLook look;
  look.cell = {10, 20};
  look.abilities.sixel = protocol == host::terminal::PixelProtocol::kSixel;
  look.abilities.kitty_graphics = protocol == host::terminal::PixelProtocol::kKitty;
  look.pixels.iterm2 = protocol == host::terminal::PixelProtocol::kIterm2;
  return look;
}

struct PictureRun {
  int status = -1;
  std::vector<terminal_test::ImageSequence> images;
  std::vector<double> image_ms;  // the wall time each image was written at
};

// brevan with pictures of real pixels; a key at 8 s, a snapshot at 7 s of
// the picture standing fully faded in. write_ms is host time each image costs.
PictureRun RunShowWithPixels(ScriptedTerminal& terminal, host::terminal::PixelProtocol protocol,
                             const std::filesystem::path& png, double write_ms = 0) {
  PictureRun run;
  std::size_t seen = 0;
  terminal.on_write = [&](const ScriptedTerminal& t) {
    const auto images = terminal_test::FindImages(std::string_view(t.Output()).substr(seen));
    for (const auto& image : images) {
      if (image.kind == terminal_test::ImageKind::kKittyDelete) continue;
      run.image_ms.push_back(t.NowMs());
      terminal.Advance(write_ms);
    }
    seen = t.Output().size();
  };
  terminal.TypeAt(8000, "x");
  std::string error;
  const auto script = host::ParseKeyScript("wait:7000 snap:" + png.string(), error);
  testing_support::TempDir dir;
  pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
  const auto display =
      host::terminal::MakeDisplayOn(terminal, PixelLook(protocol), *script, nullptr);
  run.status = host::RunOnDisplay(machine, *display, show::RunShow);
  run.images = terminal_test::FindImages(terminal.Output());
  EXPECT_FALSE(terminal.IsOpen());
  return run;
}

// The largest difference of a component between the picture and the frame
// scaled to its size, each of its pixels the frame's pixel under its centre.
int WorstDifference(const terminal_test::DecodedImage& image, const host::RgbFrame& frame) {
  int worst = 0;
  for (int y = 0; y < image.height; ++y) {
    const int fy = (2 * y + 1) * frame.height / (2 * image.height);
    for (int x = 0; x < image.width; ++x) {
      const int fx = (2 * x + 1) * frame.width / (2 * image.width);
      for (int c = 0; c < 3; ++c) {
        worst = std::max(
            worst, std::abs(image.rgb[static_cast<std::size_t>((y * image.width + x) * 3 + c)] -
                            frame.rgb[static_cast<std::size_t>((fy * frame.width + fx) * 3 + c)]));
      }
    }
  }
  return worst;
}

// The picture on screen when the key came: the last one drawn before it,
// kitty's placements shown from the images kept.
std::optional<terminal_test::DecodedImage> PictureAtRest(const PictureRun& run) {
  const auto before_key = std::ranges::find_if(run.image_ms, [](double ms) { return ms >= 8000; });
  const auto drawn_before = static_cast<std::size_t>(before_key - run.image_ms.begin());
  terminal_test::PictureScreen screen;
  std::size_t drawn = 0;
  for (const auto& sequence : run.images) {
    auto image = screen.Show(sequence);
    if (sequence.kind != terminal_test::ImageKind::kKittyDelete && ++drawn == drawn_before) {
      return image;
    }
  }
  return std::nullopt;
}

// The picture as the snapshot of the same moment shows it, within tolerance.
void ExpectShowsSnapshot(const std::optional<terminal_test::DecodedImage>& image,
                         const std::filesystem::path& png, int tolerance) {
  const auto frame = testing_support::ReadPng(png);
  ASSERT_TRUE(image && frame);
  ASSERT_EQ(image->width, 640);
  ASSERT_EQ(image->height, 480);
  EXPECT_LE(WorstDifference(*image, host::RgbFrame{frame->width, frame->height, frame->rgb}),
            tolerance);
}

// What brevan showed in mode 13h, a picture for each frame that looked
// different from the one before, as the VGA drew it: the headless machine,
// the key typed once the picture is up.
class PictureRecorder : public host::Display {
 public:
  PictureRecorder() : host::Display(host::KeyScript{}) {}
  void OnFrame(pc::Machine& machine) override {
    host::SampleVideo(machine, frame_);
    if (frame_.IsText()) return;
    host::RgbFrame picture = host::Rasterise(frame_);
    if (pictures.empty() || picture.rgb != pictures.back().rgb) {
      pictures.push_back(std::move(picture));
    }
  }
  void OnIdle(pc::Machine& machine) override {
    if (machine.keyboard.Empty()) machine.TypeKey('x');
  }
  std::vector<host::RgbFrame> pictures;
};

// Every picture the machine showed is drawn once, in order, and nothing
// that looks as the picture before it (the blackout's black frames); the
// picture at rest is the snapshot's; the text frame after it takes it away.
TEST(TerminalDisplayPixelsTest, EachPictureShownDrawnOnceAndTheTextFrameRemovesIt) {
  PictureRecorder recorder;
  pc::Machine recorded;
  ASSERT_EQ(host::RunOnDisplay(recorded, recorder, show::RunShow), 0);
  ASSERT_GT(recorder.pictures.size(), 100u);
  for (const auto protocol :
       {host::terminal::PixelProtocol::kSixel, host::terminal::PixelProtocol::kKitty,
        host::terminal::PixelProtocol::kIterm2}) {
    SCOPED_TRACE(std::string(host::terminal::PixelProtocolName(protocol)));
    testing_support::TempDir out;
    ScriptedTerminal terminal(80, 25);
    const PictureRun run = RunShowWithPixels(terminal, protocol, out.path() / "picture.png");
    ASSERT_EQ(run.status, 0);
    std::vector<std::size_t> drawn;
    terminal_test::PictureScreen screen;
    std::size_t sent = 0;
    for (std::size_t i = 0; i < run.images.size(); ++i) {
      const auto image = screen.Show(run.images[i]);
      if (run.images[i].kind == terminal_test::ImageKind::kKittyDelete) continue;
      sent += run.images[i].kind == terminal_test::ImageKind::kKittyPlace ? 0 : 1;
      ASSERT_TRUE(image.has_value()) << "picture " << drawn.size() << " shows nothing";
      ASSERT_LT(drawn.size(), recorder.pictures.size()) << "more pictures than the machine showed";
      // The first picture out of step says where; the rest would follow it.
      ASSERT_LE(WorstDifference(*image, recorder.pictures[drawn.size()]),
                protocol == host::terminal::PixelProtocol::kSixel ? 2 : 0)
          << "picture " << drawn.size();
      drawn.push_back(i);
    }
    EXPECT_EQ(drawn.size(), recorder.pictures.size());
    // Kitty places a level shown before instead of sending it again.
    if (protocol == host::terminal::PixelProtocol::kKitty) {
      EXPECT_LT(sent, drawn.size());
    }

    // The last picture before the key is the one at rest.
    ExpectShowsSnapshot(PictureAtRest(run), out.path() / "picture.png",
                        protocol == host::terminal::PixelProtocol::kSixel ? 2 : 0);

    // After the last picture: kitty deletes every image it kept, and the
    // screen is cleared before the end screen is drawn.
    const std::string& output = terminal.Output();
    const std::size_t last_end = run.images[drawn.back()].end;
    const std::size_t clear = output.find("\x1b[2J", last_end);
    EXPECT_NE(clear, std::string::npos);
    if (protocol == host::terminal::PixelProtocol::kKitty) {
      ASSERT_EQ(run.images.back().kind, terminal_test::ImageKind::kKittyDelete);
      EXPECT_LT(run.images.back().at, clear);
      EXPECT_EQ(screen.KeptImages(), 0u);
    }
    EXPECT_TRUE(Shows(terminal.Rows(), "thanks for watching"))
        << testing::PrintToString(terminal.Rows());
  }
}

// A terminal slower than the fade is given the latest level at each frame:
// levels are skipped, never queued, so the run keeps to the machine's time.
TEST(TerminalDisplayPixelsTest, ASlowTerminalGetsTheLatestLevelAndTheRunKeepsTime) {
  testing_support::TempDir out;
  ScriptedTerminal fast(80, 25);
  const PictureRun all =
      RunShowWithPixels(fast, host::terminal::PixelProtocol::kKitty, out.path() / "fast.png");
  ScriptedTerminal slow(80, 25);
  // Each picture takes three frames' worth of wall time to send.
  const PictureRun skipped = RunShowWithPixels(slow, host::terminal::PixelProtocol::kKitty,
                                               out.path() / "slow.png", 3 * kFrameMs);
  ASSERT_EQ(all.status, 0);
  ASSERT_EQ(skipped.status, 0);
  EXPECT_LT(skipped.image_ms.size(), all.image_ms.size());
  // The run ends when it would have: within one picture's cost of the fast one.
  EXPECT_LE(slow.NowMs(), fast.NowMs() + 4 * kFrameMs);
  // And the picture at rest is still the whole picture.
  ExpectShowsSnapshot(PictureAtRest(skipped), out.path() / "slow.png", 0);
}

// A run that ends while the picture is up (brevan's Ctrl-C) takes the
// picture down before giving the terminal back.
TEST(TerminalDisplayPixelsTest, ARunEndingOnThePictureTakesItDown) {
  for (const auto protocol :
       {host::terminal::PixelProtocol::kSixel, host::terminal::PixelProtocol::kKitty}) {
    SCOPED_TRACE(std::string(host::terminal::PixelProtocolName(protocol)));
    ScriptedTerminal terminal(80, 25);
    terminal.TypeAt(3000, "\x03");
    testing_support::TempDir dir;
    pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
    const auto display = host::terminal::MakeDisplayOn(terminal, PixelLook(protocol), {}, nullptr);
    EXPECT_EQ(host::RunOnDisplay(machine, *display, show::RunShow), 255);
    EXPECT_FALSE(terminal.IsOpen());
    const std::string& output = terminal.Output();
    const auto images = terminal_test::FindImages(output);
    ASSERT_FALSE(images.empty());
    const auto last_drawn = std::ranges::find_if(images.rbegin(), images.rend(), [](const auto& i) {
      return i.kind != terminal_test::ImageKind::kKittyDelete;
    });
    ASSERT_NE(last_drawn, images.rend());
    EXPECT_NE(output.find("\x1b[2J", last_drawn->end), std::string::npos);
    if (protocol == host::terminal::PixelProtocol::kKitty) {
      EXPECT_EQ(images.back().kind, terminal_test::ImageKind::kKittyDelete);
      // No image is left kept in the terminal.
      terminal_test::PictureScreen screen;
      for (const auto& image : images) screen.Show(image);
      EXPECT_EQ(screen.KeptImages(), 0u);
    }
  }
}

}  // namespace
