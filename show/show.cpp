#include "show/show.h"

#include <algorithm>

#include "kit/console.h"
#include "kit/packed_screen.h"
#include "kit/vga.h"
#include "show/assets.h"
#include "show/end_screen.h"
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

void SavePalette(pc::Machine& machine, kit::Palette& palette) {
  kit::ReadDac(machine, palette);
}

void LoadPalette(pc::Machine& machine, const kit::Palette& palette) {
  kit::WriteDac(machine, palette);
}

void DrawEndScreen(pc::Machine& machine) {
  kit::UnpackScreen(EndScreen, kit::TextMemory(machine).first(pc::kTextPageBytes),
                    static_cast<std::uint16_t>(EndScreen.size()));
}

void RunShow(pc::Machine& machine) {
  kit::Console console(machine);
  Fader fader(console);
  kit::Palette SavedPalette{};

  console.InitConsole();
  SavePalette(machine, SavedPalette);
  kit::SetVideoMode(machine, kGraphicsMode);
  LoadPalette(machine, PicturePalette);
  fader.CapturePalette();
  fader.FadeOut(kBlackoutDelayMs);
  // Every colour is black now: the picture is drawn unseen.
  std::copy(Picture.begin(), Picture.end(), kit::PixelMemory(machine).begin());
  console.WaitMs(kDrawnUnseenMs);
  fader.FadeIn(kRiseDelayMs);

  // The keyboard is first looked at once the picture is fully up. One GetKey:
  // an extended key leaves its scan code pending, unread.
  while (!console.KeyWaiting()) {
  }
  console.GetKey();

  fader.FadeOut(kSinkDelayMs);
  kit::SetVideoMode(machine, kTextMode);
  console.ClearWindow();
  // The fader's reference is still the picture's colours, shown on the blank page.
  fader.FadeIn(kTextFadeDelayMs);
  LoadPalette(machine, SavedPalette);
  DrawEndScreen(machine);
  console.SetForeground(7);
  console.MoveCursor(1, 23);
  console.EndProgram(0);
}

}  // namespace show
