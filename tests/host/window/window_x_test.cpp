// The window display in a real X server (a private Xvfb): what it shows is
// the PNG snapshot of the same moment, keys typed into it reach the program
// as BIOS key words, closing it ends the run, its recording misses no
// picture, and it refuses to start without a display server. Every wait is for a condition, under a
// guard.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>

#include "host/window/layout.h"
#include "tests/host/apng_reader.h"
#include "tests/host/png_reader.h"
#include "tests/host/window/child_process.h"
#include "tests/host/window/x_server.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_run.h"

namespace {

using testing_support::ChildOptions;
using testing_support::ChildProcess;
using testing_support::kXHangGuard;
using testing_support::PngImage;
using testing_support::ReadFile;
using testing_support::Screenshot;
using testing_support::TempDir;
using testing_support::XServer;

// SDL's libraries leak at exit (D-Bus state, and libraries it loads at run
// time and unloads at quit, so a suppression cannot name them): a windowed
// child keeps every sanitizer check but the leak check.
std::string SanitizerOptions() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string(options != nullptr ? options : "") + ":detect_leaks=0";
}

int ExitStatus(const std::optional<int>& status) {
  if (!status) return -1;  // still running after the guard
  if (WIFSIGNALED(*status)) return 128 + WTERMSIG(*status);
  return WEXITSTATUS(*status);
}

// Where the screenshot does not show the frame as the window scales it: each
// pixel of the 4:3 picture lies within the colours of the frame's dots around
// the point it samples (and is exactly theirs where they agree); on an axis
// scaled by a whole factor only the one dot counts, so nothing blurs there;
// the bars beside it are black. Empty when it matches.
std::string DifferenceFromScaled(const PngImage& frame, const Screenshot& shot) {
  const host::window::Rect rect = host::window::PictureRect({shot.width, shot.height});
  const bool whole_x = rect.width % frame.width == 0;
  const bool whole_y = rect.height % frame.height == 0;
  const auto frame_at = [&frame](int x, int y, int c) {
    return frame
        .rgb[static_cast<std::size_t>(y * frame.width + x) * 3 + static_cast<std::size_t>(c)];
  };
  int mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* pixel = &shot.rgb[static_cast<std::size_t>(y * shot.width + x) * 3];
      const bool inside =
          x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      bool good = true;
      if (!inside) {
        good = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
      } else {
        const double fx = (x - rect.x + 0.5) * frame.width / rect.width - 0.5;
        const double fy = (y - rect.y + 0.5) * frame.height / rect.height - 0.5;
        const int cx = static_cast<int>(std::floor(fx));
        const int cy = static_cast<int>(std::floor(fy));
        const int reach_x = whole_x ? 0 : 1;
        const int reach_y = whole_y ? 0 : 1;
        const int dot_x = whole_x ? (x - rect.x) * frame.width / rect.width : cx;
        const int dot_y = whole_y ? (y - rect.y) * frame.height / rect.height : cy;
        for (int c = 0; c < 3 && good; ++c) {
          int low = 255;
          int high = 0;
          for (int sy = std::max(dot_y - reach_y, 0);
               sy <= std::min(dot_y + reach_y, frame.height - 1); ++sy) {
            for (int sx = std::max(dot_x - reach_x, 0);
                 sx <= std::min(dot_x + reach_x, frame.width - 1); ++sx) {
              low = std::min<int>(low, frame_at(sx, sy, c));
              high = std::max<int>(high, frame_at(sx, sy, c));
            }
          }
          const int slack = low == high ? 0 : 1;
          good = pixel[c] + slack >= low && pixel[c] <= high + slack;
        }
      }
      if (!good && mismatches++ == 0) {
        first << "first at (" << x << ", " << y << "): rgb(" << int{pixel[0]} << ", "
              << int{pixel[1]} << ", " << int{pixel[2]} << ")";
      }
    }
  }
  if (mismatches == 0) return {};
  std::ostringstream out;
  out << mismatches << " pixels of " << shot.width << "x" << shot.height << " differ, "
      << first.str() << "; picture at " << rect.x << "," << rect.y << " " << rect.width << "x"
      << rect.height;
  return out.str();
}

class WindowInX : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.Running()) << x_.Error(); }

  // A program of the build on the window display in the X server.
  ChildOptions Program(const char* path, const std::filesystem::path& directory,
                       std::vector<std::string> args) {
    ChildOptions options;
    options.argv = {path, "--display=window"};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.directory = directory;
    options.environment = {{"DISPLAY", x_.Name()},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"ASAN_OPTIONS", SanitizerOptions()}};
    options.stdout_path = out_.path() / "stdout";
    options.stderr_path = out_.path() / "stderr";
    return options;
  }

  std::string Stderr() const { return ReadFile(out_.path() / "stderr"); }

  // kelvix over the samples on the window display in the X server, its
  // standard streams a pseudo-terminal, with these arguments after the display's.
  testing_support::PtyRun KelvixOnPty(std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string program = KB_KELVIX_PATH;
    std::string window = "--display=window";
    argv.push_back(program.data());
    argv.push_back(window.data());
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string display = x_.Name();
    const std::string sanitizer = SanitizerOptions();
    return testing_support::RunOnPty(
        [&] {
          ::setenv("DISPLAY", display.c_str(), 1);
          ::setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
          ::unsetenv("WAYLAND_DISPLAY");
          ::unsetenv("SDL_VIDEODRIVER");
          if (::chdir(KB_SOURCE_DIR "/samples") != 0) ::_exit(126);
          ::execv(argv[0], argv.data());
          ::_exit(127);
        },
        {});
  }

  XServer x_;
  TempDir out_;
};

TEST_F(WindowInX, ShowsWhatThePngSnapshotOfTheSameMomentShows) {
  struct Case {
    const char* name;
    const char* program;
    std::filesystem::path directory;
    const char* wait;  // until the picture stands still, waiting for a key
    int width;
  };
  const Case cases[] = {
      {"kelvix", KB_KELVIX_PATH, KB_SOURCE_DIR "/samples", "wait:1500", 720},
      {"brevan", KB_BREVAN_PATH, out_.path(), "wait:5000", 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto png_path = out_.path() / (std::string(c.name) + ".png");
    ChildProcess program(Program(c.program, c.directory,
                                 {"--keys", std::string(c.wait) + " snap:" + png_path.string()}));
    ASSERT_NE(x_.WaitForWindow(c.name), 0u) << "no window; stderr: " << Stderr();
    std::optional<PngImage> frame;
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] { return (frame = testing_support::ReadPng(png_path)).has_value(); }, kXHangGuard))
        << "no snapshot; stderr: " << Stderr();
    EXPECT_EQ(frame->width, c.width);
    // The window shows the frame at its next refresh after the snapshot, at
    // its first size, then full screen (with no window manager here, the
    // window itself covers the screen), then back.
    const unsigned long window = x_.WaitForWindow(c.name);
    for (const auto& [size, width, height] :
         {std::tuple{"first", 720, 540}, std::tuple{"full screen", 1024, 768},
          std::tuple{"first again", 720, 540}}) {
      SCOPED_TRACE(size);
      if (std::string_view(size) != "first") {
        ASSERT_TRUE(x_.TypeKeys(window, {"alt+Return"}));
      }
      std::string difference = "no screenshot";
      testing_support::WaitUntil(
          [&] {
            const auto shot = x_.Capture(window);
            if (!shot) return false;
            if (shot->width != width || shot->height != height) {
              std::ostringstream size_now;
              size_now << "the window is " << shot->width << "x" << shot->height;
              difference = size_now.str();
            } else {
              difference = DifferenceFromScaled(*frame, *shot);
            }
            return difference.empty();
          },
          kXHangGuard);
      EXPECT_EQ(difference, "");
    }

    x_.RequestClose(window);
    EXPECT_EQ(ExitStatus(program.Wait(kXHangGuard)), 129);
    EXPECT_EQ(Stderr(), "");
  }
}

// Letters with their modifiers, the editing and cursor keys, function keys
// with theirs; Ctrl+C and Ctrl+Break give the Ctrl-Break word 0000h;
// Alt+Enter is the window's own and types nothing. One key first, read back
// before the rest: SDL takes the modifiers held from the keyboard as it is
// when it sees the window gain the focus, which must not be mid-sequence.
TEST_F(WindowInX, KeysReachTheProgramAsBiosKeyWords) {
  const std::pair<const char*, const char*> keys[] = {
      {"a", "1E61"},         {"shift+a", "1E41"},    {"ctrl+a", "1E01"},      {"alt+a", "1E00"},
      {"Return", "1C0D"},    {"Escape", "011B"},     {"BackSpace", "0E08"},   {"Tab", "0F09"},
      {"shift+Tab", "0F00"}, {"space", "3920"},      {"7", "0837"},           {"shift+7", "0826"},
      {"Up", "4800"},        {"Down", "5000"},       {"Left", "4B00"},        {"Right", "4D00"},
      {"ctrl+Left", "7300"}, {"alt+Up", "9800"},     {"Home", "4700"},        {"End", "4F00"},
      {"Prior", "4900"},     {"Next", "5100"},       {"Insert", "5200"},      {"Delete", "5300"},
      {"F1", "3B00"},        {"shift+F1", "5400"},   {"ctrl+F1", "5E00"},     {"alt+F1", "6800"},
      {"F10", "4400"},       {"F11", "8500"},        {"F12", "8600"},         {"ctrl+F12", "8A00"},
      {"ctrl+c", "0000"},    {"ctrl+Pause", "0000"}, {"alt+Return", nullptr}, {"q", "1071"},
  };
  std::vector<std::string> names;
  std::string expected = "2D78\n";
  for (const auto& [name, word] : keys) {
    names.push_back(name);
    if (word != nullptr) expected += std::string(word) + "\n";
  }
  ChildProcess program(Program(KB_KEY_ECHO_PATH, out_.path(), {}));
  const unsigned long window = x_.WaitForWindow("window_key_echo");
  ASSERT_NE(window, 0u) << "no window; stderr: " << Stderr();
  ASSERT_TRUE(x_.TypeKeys(window, {"x"}));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return Stderr() == "2D78\n"; }, kXHangGuard))
      << Stderr();
  ASSERT_TRUE(x_.TypeKeys(window, names));
  // The program has ended; its window stays until a key.
  const unsigned long ended =
      x_.WaitForWindow("window_key_echo: ended with status 0; a key closes");
  ASSERT_NE(ended, 0u) << Stderr();
  ASSERT_TRUE(x_.TypeKeys(ended, {"space"}));
  EXPECT_EQ(ExitStatus(program.Wait(kXHangGuard)), 0) << Stderr();
  EXPECT_EQ(ReadFile(out_.path() / "stdout"), expected);
}

// A program that never waits for a key still ends when the window is closed:
// one polling the timer, since the window takes its events at every frame;
// one in DOS calls that take no machine time (a huge listing), since those
// hand the window a turn now and then.
TEST_F(WindowInX, ClosingTheWindowEndsABusyRun) {
  for (const char* busy : {"timer", "dos"}) {
    SCOPED_TRACE(busy);
    for (int i = 0; i < 300; ++i) out_.Write("F" + std::to_string(i) + ".ANS", "");
    ChildOptions options = Program(KB_KEY_ECHO_PATH, out_.path(), {});
    options.environment.emplace_back("KB_ECHO_BUSY", busy);
    ChildProcess program(options);
    ASSERT_NE(x_.WaitForWindow("window_key_echo"), 0u) << "no window; stderr: " << Stderr();
    x_.RequestClose(x_.WaitForWindow("window_key_echo"));
    EXPECT_EQ(ExitStatus(program.Wait(kXHangGuard)), 129);
    EXPECT_TRUE(
        testing_support::WaitUntil([&] { return !x_.HasWindow("window_key_echo"); }, kXHangGuard));
    EXPECT_EQ(Stderr(), "");
  }
}

// When standard output is a terminal, the final text page is printed for
// the prompt once the window has gone.
TEST_F(WindowInX, TheFinalPageIsPrintedOnTheTerminal) {
  const auto run = KelvixOnPty({"--keys", "Esc"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(ExitStatus(run.status), 0);
  EXPECT_NE(run.output.find("coded by zorbo"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("i know it sucks, so blow me"), std::string::npos) << run.output;
}

// A program that ends on its own leaves its last page in the window, as the
// PNG snapshot of its final state shows it (the cursor blinking where the
// prompt would take over), under a title that says so; a key or a close then
// ends the run with the program's status.
TEST_F(WindowInX, TheFinalPageStaysUntilAKeyOrAClose) {
  struct Case {
    const char* name;
    const char* program;
    std::filesystem::path directory;
    std::vector<std::string> keys;  // typed into the window: the program ends
    bool close;                     // the hold ended by a close, else by a key
  };
  const Case cases[] = {
      {"kelvix", KB_KELVIX_PATH, KB_SOURCE_DIR "/samples", {"Escape"}, false},
      {"brevan", KB_BREVAN_PATH, out_.path(), {"space"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same keys headless, the snapshot taken of the state the program left.
    const auto final_png = out_.path() / (std::string(c.name) + "-final.png");
    const std::string headless_keys = std::string(c.name) == "brevan"
                                          ? "wait:5000 Space wait:30000 snap:"
                                          : "Esc wait:30000 snap:";
    ChildOptions headless =
        Program(c.program, c.directory,
                {"--display=headless", "--keys", headless_keys + final_png.string()});
    ChildProcess reference(headless);
    ASSERT_EQ(ExitStatus(reference.Wait(kXHangGuard)), 0) << Stderr();
    const auto frame = testing_support::ReadPng(final_png);
    ASSERT_TRUE(frame);

    ChildProcess program(Program(c.program, c.directory, {}));
    const unsigned long window = x_.WaitForWindow(c.name);
    ASSERT_NE(window, 0u) << "no window; stderr: " << Stderr();
    // A key typed before the program looks waits in the BIOS's buffer.
    ASSERT_TRUE(x_.TypeKeys(window, c.keys));
    const std::string ended_title = std::string(c.name) + ": ended with status 0; a key closes";
    const unsigned long ended = x_.WaitForWindow(ended_title);
    ASSERT_NE(ended, 0u) << "no window held; stderr: " << Stderr();
    // The cursor blinks: the snapshot's phase comes round.
    std::string difference = "no screenshot";
    testing_support::WaitUntil(
        [&] {
          const auto shot = x_.Capture(ended);
          if (shot) difference = DifferenceFromScaled(*frame, *shot);
          return difference.empty();
        },
        kXHangGuard);
    EXPECT_EQ(difference, "");
    EXPECT_FALSE(program.Ended()) << "the run did not wait for the person";

    if (c.close) {
      x_.RequestClose(ended);
    } else {
      ASSERT_TRUE(x_.TypeKeys(ended, {"Return"}));
    }
    EXPECT_EQ(ExitStatus(program.Wait(kXHangGuard)), 0);
    EXPECT_EQ(Stderr(), "");
  }
}

// A window destroyed under the program (a window manager's kill) ends the
// run as a closed one does: 129, the final page printed on the terminal that
// started it, and nothing from Xlib.
TEST_F(WindowInX, ADestroyedWindowEndsTheRunAsAClosedOne) {
  std::thread destroyer([&] {
    const unsigned long window = x_.WaitForWindow("kelvix");
    // The list is up once the window has shown a picture.
    testing_support::WaitUntil(
        [&] {
          const auto shot = x_.Capture(window);
          return shot && std::ranges::any_of(shot->rgb, [](std::uint8_t v) { return v != 0; });
        },
        kXHangGuard);
    x_.DestroyWindow(window);
  });
  const auto run = KelvixOnPty({});
  destroyer.join();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(ExitStatus(run.status), 129);
  EXPECT_NE(run.output.find("CIRCUIT.ANS"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("X Error"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("BadWindow"), std::string::npos) << run.output;
}

// The BIOS's bell is the PC speaker's tone through SDL's audio: 896 Hz for
// 31/64 s, quietly (the disk driver writes what would be heard to a file);
// with no sound to be had, silence and no word about it (the disk driver,
// asked for by name, says that it writes a file).
TEST_F(WindowInX, TheBellIsHeardWhereThereIsSoundAndQuietWhereThereIsNone) {
  struct Case {
    const char* driver;  // SDL_AUDIODRIVER; none: whatever this machine has
    bool writes_file;
  };
  const Case cases[] = {{"disk", true}, {"dummy", false}, {nullptr, false}, {"nonesuch", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver != nullptr ? c.driver : "unset");
    const auto sound = out_.path() / "sound.raw";
    std::filesystem::remove(sound);
    ChildOptions options = Program(KB_KEY_ECHO_PATH, out_.path(), {"--keys", "wait:3000 q"});
    options.environment.emplace_back("KB_ECHO_BEEP", "1");
    options.environment.emplace_back("SDL_AUDIODRIVER", c.driver != nullptr
                                                            ? std::optional<std::string>(c.driver)
                                                            : std::nullopt);
    options.environment.emplace_back("SDL_DISKAUDIOFILE", sound.string());
    ChildProcess program(options);
    EXPECT_EQ(ExitStatus(program.Wait(kXHangGuard)), 0) << Stderr();
    if (!c.writes_file) {
      EXPECT_EQ(Stderr(), "1071\n") << "more than the key read";
      continue;
    }
    // Signed 16-bit samples, one channel, at 48 kHz; silence around the tone.
    const std::string bytes = ReadFile(sound);
    std::vector<int> tone;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                    static_cast<std::uint8_t>(bytes[i + 1]) << 8);
      if (sample != 0) tone.push_back(sample);
    }
    EXPECT_NEAR(static_cast<double>(tone.size()) / 48'000, 31.0 / 64, 0.002);
    int flips = 0;
    for (std::size_t i = 1; i < tone.size(); ++i) flips += (tone[i] > 0) != (tone[i - 1] > 0);
    EXPECT_NEAR(flips / 2.0 / (31.0 / 64), 1'193'182.0 / 1331, 3);
    EXPECT_LE(*std::ranges::max_element(tone), 32768 / 8) << "not quiet";
  }
}

// The window records through the display's base: brevan's fade in, ended
// by a Ctrl-Break typed during it (the show sees it when it next looks at
// the keyboard), records the same pictures in the window as headless.
TEST_F(WindowInX, ARecordingHoldsEveryPictureOfTheRun) {
  std::vector<std::vector<std::uint64_t>> pictures;
  for (const char* display : {"--display=window", "--display=headless"}) {
    SCOPED_TRACE(display);
    const auto recording = out_.path() / "run.png";
    ChildProcess program(
        Program(KB_BREVAN_PATH, out_.path(),
                {display, "--keys", "wait:1700 Ctrl-Break", "--record", recording.string()}));
    ASSERT_EQ(ExitStatus(program.Wait(kXHangGuard)), 255) << Stderr();
    std::string error;
    const auto apng =
        testing_support::ReadApng(recording, error, testing_support::ApngDetail::kHashes);
    ASSERT_TRUE(apng) << error;
    pictures.emplace_back();
    for (const auto& frame : apng->frames) pictures.back().push_back(frame.canvas_hash);
  }
  EXPECT_GE(pictures[1].size(), 10u);  // a blank page, then a level of the fade a frame
  EXPECT_TRUE(pictures[0] == pictures[1])
      << pictures[0].size() << " pictures in the window's, " << pictures[1].size() << " headless";
}

// No display server: one line on standard error, exit status 2, nothing on
// standard output (the terminal untouched).
TEST(WindowWithoutX, NoDisplayServerIsAUsageError) {
  struct Case {
    const char* name;
    std::optional<std::string> display;
    const char* says;
  };
  const Case cases[] = {
      {"no DISPLAY", std::nullopt, "kelvix: no display server to open a window on"},
      {"a DISPLAY nobody serves", ":917", "kelvix: cannot open a window on display :917"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    ChildOptions options;
    options.argv = {KB_KELVIX_PATH, "--display=window"};
    options.directory = KB_SOURCE_DIR "/samples";
    options.environment = {{"DISPLAY", c.display},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"ASAN_OPTIONS", SanitizerOptions()}};
    options.stdout_path = out.path() / "stdout";
    options.stderr_path = out.path() / "stderr";
    ChildProcess program(options);
    EXPECT_EQ(ExitStatus(program.Wait(kXHangGuard)), 2);
    const std::string said = ReadFile(out.path() / "stderr");
    EXPECT_TRUE(said.starts_with(c.says)) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(ReadFile(out.path() / "stdout"), "");
  }
}

}  // namespace
