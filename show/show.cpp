#include "show/show.h"

#include <algorithm>

#include "end_screen.h"
#include "kit/console.h"
#include "kit/packed_screen.h"
#include "kit/vga.h"
#include "show/assets.h"
#include "show/fader.h"

namespace show {

static_assert(EndScreen.size() <= 0xFFFF, "the decoder's count is 16 bits");

namespace {

constexpr std::uint8_t kTextMode = 0x03;
constexpr std::uint8_t kGraphicsMode = 0x13;
constexpr std::uint8_t kBlackoutDelayMs = 20;
constexpr std::uint16_t kDrawnUnseenMs = 50;
constexpr std::uint8_t kRiseDelayMs = 30;
constexpr std::uint8_t kSinkDelayMs = 20;
constexpr std::uint8_t kTextFadeDelayMs = 1;

}  // namespace

void SavePalette(pc::Machine& pc, kit::Palette& palette) {
  for (int entry = 0; entry < 256; ++entry) {
    const kit::Rgb colour = kit::GetDacEntry(pc, static_cast<std::uint8_t>(entry));
    const auto at = static_cast<std::size_t>(entry) * 3;
    palette[at] = colour.red;
    palette[at + 1] = colour.green;
    palette[at + 2] = colour.blue;
  }
}

void LoadPalette(pc::Machine& pc, const kit::Palette& palette) {
  for (int entry = 0; entry < 256; ++entry) {
    const auto at = static_cast<std::size_t>(entry) * 3;
    kit::SetDacEntry(pc, static_cast<std::uint8_t>(entry),
                     {palette[at], palette[at + 1], palette[at + 2]});
  }
}

void DrawEndScreen(pc::Machine& pc) {
  kit::UnpackScreen(EndScreen, kit::TextMemory(pc).first(kit::kTextPageBytes),
                    static_cast<std::uint16_t>(EndScreen.size()));
}

void RunShow(pc::Machine& pc) {
  kit::Console console(pc);
  Fader fader(console);
  kit::Palette SavedPalette{};

  console.InitConsole();
  SavePalette(pc, SavedPalette);
  kit::SetVideoMode(pc, kGraphicsMode);
  LoadPalette(pc, PicturePalette);
  fader.CapturePalette();
  fader.FadeOut(kBlackoutDelayMs);
  // Every colour is black now: the picture is drawn unseen.
  std::ranges::copy(Picture, kit::PixelMemory(pc).begin());
  console.WaitMs(kDrawnUnseenMs);
  fader.FadeIn(kRiseDelayMs);

  // The keyboard is first looked at once the picture is fully up. One GetKey:
  // an extended key leaves its scan code pending, unread.
  while (!console.KeyWaiting()) {
  }
  console.GetKey();

  fader.FadeOut(kSinkDelayMs);
  kit::SetVideoMode(pc, kTextMode);
  console.ClearWindow();
  // The fader's reference is still the picture's colours, shown on the blank page.
  fader.FadeIn(kTextFadeDelayMs);
  LoadPalette(pc, SavedPalette);
  DrawEndScreen(pc);
  console.SetForeground(7);
  console.MoveCursor(1, 23);
  console.EndProgram(0);
}

}  // namespace show
