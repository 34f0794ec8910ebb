// Choosing how mode 13h is shown, and where its picture of real pixels goes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/image_fit.h"
#include "host/terminal/pixel_protocol.h"

namespace {

using host::terminal::PixelAbilities;
using host::terminal::PixelEnvironment;
using host::terminal::PixelProtocol;
using host::terminal::PixelRequest;
using host::terminal::PixelSize;

TEST(PixelProtocolTest, ChoosesFromTheUsersWordTheEnvironmentAndTheReplies) {
  struct Case {
    const char* name;
    PixelEnvironment env;
    PixelAbilities abilities;
    std::optional<PixelProtocol> want;
  };
  const std::optional<PixelProtocol> kSymbols;
  const PixelAbilities none{};
  const PixelAbilities sixel{.sixel = true};
  const PixelAbilities kitty{.kitty_graphics = true};
  const PixelAbilities both{.sixel = true, .kitty_graphics = true};
  const Case cases[] = {
      {"nothing answered", {}, none, kSymbols},
      {"sixel", {}, sixel, PixelProtocol::kSixel},
      {"kitty", {}, kitty, PixelProtocol::kKitty},
      {"both: kitty", {}, both, PixelProtocol::kKitty},
      {"iTerm2 by its environment", {.iterm2 = true}, none, PixelProtocol::kIterm2},
      {"iTerm2 with sixel: its own images", {.iterm2 = true}, sixel, PixelProtocol::kIterm2},
      {"tmux", {.in_tmux = true}, both, kSymbols},
      {"screen", {.in_screen = true}, sixel, kSymbols},
      {"Linux console", {.linux_console = true}, none, kSymbols},
      {"forced symbols", {.request = PixelRequest::kSymbols}, both, kSymbols},
      {"forced sixel", {.request = PixelRequest::kSixel}, kitty, PixelProtocol::kSixel},
      {"forced kitty in tmux",
       {.request = PixelRequest::kKitty, .in_tmux = true},
       none,
       PixelProtocol::kKitty},
      {"forced iterm2", {.request = PixelRequest::kIterm2}, none, PixelProtocol::kIterm2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::terminal::ChoosePixelProtocol(c.env, c.abilities), c.want) << c.name;
  }
}

// The variables a test sets, put back as it found them when it ends, however
// it ends.
class EnvironmentKept {
 public:
  explicit EnvironmentKept(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      found_.push_back({name, value == nullptr ? std::nullopt : std::optional<std::string>(value)});
    }
  }
  ~EnvironmentKept() {
    for (const auto& [name, value] : found_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  EnvironmentKept(const EnvironmentKept&) = delete;
  EnvironmentKept& operator=(const EnvironmentKept&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> found_;
};

TEST(PixelProtocolTest, ReadsTheEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> set;
    std::optional<PixelRequest> option;
    bool ok;
    PixelRequest request;
    bool tmux, screen, iterm2;
  };
  const Case cases[] = {
      {"plain", {{"TERM", "xterm-256color"}}, {}, true, PixelRequest::kAuto, false, false, false},
      {"KB_PIXELS", {{"KB_PIXELS", "sixel"}}, {}, true, PixelRequest::kSixel, false, false, false},
      {"option over KB_PIXELS",
       {{"KB_PIXELS", "sixel"}},
       PixelRequest::kSymbols,
       true,
       PixelRequest::kSymbols,
       false,
       false,
       false},
      {"bad KB_PIXELS",
       {{"KB_PIXELS", "png"}},
       {},
       false,
       PixelRequest::kAuto,
       false,
       false,
       false},
      {"tmux",
       {{"TMUX", "/tmp/tmux-0/default,1,0"}, {"TERM", "tmux-256color"}},
       {},
       true,
       PixelRequest::kAuto,
       true,
       false,
       false},
      {"screen",
       {{"STY", "123.pts-0"}, {"TERM", "screen"}},
       {},
       true,
       PixelRequest::kAuto,
       false,
       true,
       false},
      {"iTerm2",
       {{"TERM_PROGRAM", "iTerm.app"}},
       {},
       true,
       PixelRequest::kAuto,
       false,
       false,
       true},
      {"iTerm2 over ssh",
       {{"LC_TERMINAL", "iTerm2"}},
       {},
       true,
       PixelRequest::kAuto,
       false,
       false,
       true},
  };
  const auto names = {"KB_PIXELS", "TMUX", "STY", "TERM", "TERM_PROGRAM", "LC_TERMINAL"};
  const EnvironmentKept kept(names);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : names) ::unsetenv(name);
    for (const auto& [name, value] : c.set) ::setenv(name, value, 1);
    PixelEnvironment env;
    std::string error;
    ASSERT_EQ(host::terminal::ReadPixelEnvironment(c.option, env, error), c.ok);
    if (!c.ok) {
      EXPECT_NE(error.find("KB_PIXELS='png'"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(env.request, c.request);
    EXPECT_EQ(env.in_tmux, c.tmux);
    EXPECT_EQ(env.in_screen, c.screen);
    EXPECT_EQ(env.iterm2, c.iterm2);
  }
}

TEST(ImageFitTest, FourToThreeByWholeFactorsCentredInCells) {
  struct Case {
    int columns, rows;
    PixelSize cell;
    bool spare_last_row;
    host::terminal::ImageFit want;
  };
  const Case cases[] = {
      // 800x500 pixels: twice 320x240, on 24 of the 25 rows.
      {80, 25, {10, 20}, false, {640, 480, 64, 24, 9, 1}},
      {132, 43, {10, 20}, false, {960, 720, 96, 36, 19, 4}},
      // xterm's 6x13 font: once, the last row spared.
      {80, 25, {6, 13}, true, {320, 240, 54, 19, 14, 3}},
      {80, 24, {9, 18}, true, {320, 240, 36, 14, 23, 5}},
      // Smaller than 320x240: as large as 4:3 allows.
      {20, 6, {8, 16}, false, {128, 96, 16, 6, 3, 1}},
      {30, 10, {8, 16}, true, {192, 144, 24, 9, 4, 1}},
      // Never past nine times 320x240, however much room there is.
      {1024, 512, {8, 16}, false, {2880, 2160, 360, 135, 333, 189}},
      {80, 25, {256, 512}, true, {2880, 2160, 12, 5, 35, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " cell " +
                 std::to_string(c.cell.width) + "x" + std::to_string(c.cell.height));
    const auto got = host::terminal::FitImage(c.columns, c.rows, c.cell, c.spare_last_row);
    EXPECT_EQ(got.width_px, c.want.width_px);
    EXPECT_EQ(got.height_px, c.want.height_px);
    EXPECT_EQ(got.columns, c.want.columns);
    EXPECT_EQ(got.rows, c.want.rows);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    // Never past the terminal's edges.
    EXPECT_LE(got.left + got.columns - 1, c.columns);
    EXPECT_GE(got.top, 1);
    EXPECT_LE(got.top + got.rows - 1, c.rows - (c.spare_last_row ? 1 : 0));
  }
  // No room, or a cell no terminal has: nothing.
  for (const PixelSize cell : {PixelSize{}, PixelSize{10000, 10000}, PixelSize{1, 1}}) {
    EXPECT_EQ(host::terminal::FitImage(80, 25, cell, false).width_px, 0);
  }
  EXPECT_EQ(host::terminal::FitImage(80, 1, {8, 16}, true).width_px, 0);
  EXPECT_EQ(host::terminal::FitImage(0, 25, {8, 16}, false).width_px, 0);
}

TEST(ImageFitTest, CellSizeFromTheTerminalsReplies) {
  struct Case {
    PixelSize cell, text_area;
    int columns, rows;
    PixelSize want;
  };
  const Case cases[] = {
      {{9, 18}, {800, 500}, 80, 25, {9, 18}},
      {{}, {800, 500}, 80, 25, {10, 20}},
      {{}, {}, 80, 25, {}},
      {{}, {40, 10}, 80, 25, {}},
      // Sizes no terminal has: not believed, whoever says them.
      {{10000, 10000}, {800, 500}, 80, 25, {10, 20}},
      {{10000, 10000}, {}, 80, 25, {}},
      {{}, {65535, 65535}, 80, 25, {}},
      {{}, {65535, 65535}, 65535, 65535, {}},
      {{}, {800, 500}, 0, 25, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::terminal::CellSizeFrom(c.cell, c.text_area, c.columns, c.rows), c.want)
        << c.cell.width << "x" << c.cell.height << ", " << c.text_area.width << "x"
        << c.text_area.height << " px over " << c.columns << "x" << c.rows;
  }
}

}  // namespace
