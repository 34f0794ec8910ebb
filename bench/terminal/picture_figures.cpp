// What brevan's picture costs as real pixels, per protocol and terminal size
// (cells of 10 x 20 pixels): the first frame (pixels scaled and prepared, then
// encoded), each fade level after it (only the colours worked again), and the
// same level prepared from scratch, which is what the cache saves; bytes per
// frame with the synchronized-output wrapper. Block symbols for comparison.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/image_fit.h"
#include "host/terminal/image_renderer.h"
#include "host/terminal/symbol_renderer.h"
#include "show/assets.h"

namespace {

using Clock = std::chrono::steady_clock;
using host::terminal::PixelProtocol;

constexpr int kLevels = 64;
constexpr host::terminal::PixelSize kCell{10, 20};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

host::VideoState Level(int level) {
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.assign(show::Picture.begin(), show::Picture.end());
  for (std::size_t i = 0; i < state.dac.size(); ++i) {
    state.dac[i] = static_cast<std::uint8_t>(show::PicturePalette[i] * level / 63);
  }
  return state;
}

struct Figures {
  double first_ms = 0;
  std::size_t first_bytes = 0;
  double level_ms = 0;  // mean over the fade's levels
  std::size_t level_bytes = 0;
  double fresh_level_ms = 0;
};

Figures Measure(PixelProtocol protocol, int columns, int rows) {
  Figures f;
  const auto fit =
      host::terminal::FitImage(columns, rows, kCell, protocol == PixelProtocol::kSixel);
  host::terminal::ImageRenderer renderer(protocol, false);
  std::string out;
  Clock::time_point start = Clock::now();
  renderer.Draw(Level(63), fit, false, out);
  f.first_ms = MsSince(start);
  f.first_bytes = host::terminal::Synchronized(out).size();
  double total_ms = 0;
  std::size_t total_bytes = 0;
  for (int level = 0; level < kLevels; ++level) {
    const host::VideoState state = Level(level);
    out.clear();
    start = Clock::now();
    renderer.Draw(state, fit, false, out);
    total_ms += MsSince(start);
    total_bytes += host::terminal::Synchronized(out).size();
  }
  f.level_ms = total_ms / kLevels;
  f.level_bytes = total_bytes / kLevels;
  double fresh_ms = 0;
  for (int level = 0; level < kLevels; level += 8) {
    const host::VideoState state = Level(level);
    host::terminal::ImageRenderer fresh(protocol, false);
    out.clear();
    start = Clock::now();
    fresh.Draw(state, fit, false, out);
    fresh_ms += MsSince(start);
  }
  f.fresh_level_ms = fresh_ms / (kLevels / 8);
  return f;
}

Figures MeasureSymbols(int columns, int rows) {
  Figures f;
  host::terminal::SymbolRenderer renderer;
  host::terminal::TermGrid grid;
  host::terminal::TerminalScreen screen;
  std::string out;
  const auto frame = [&](const host::VideoState& state, double& ms, std::size_t& bytes) {
    out.clear();
    const Clock::time_point start = Clock::now();
    renderer.Compose(state, columns, rows, host::terminal::ColourDepth::kTrueColour,
                     host::terminal::Charset::kUtf8, grid);
    host::terminal::EncodeFrame(grid, screen, out);
    ms += MsSince(start);
    bytes += host::terminal::Synchronized(out).size();
  };
  frame(Level(63), f.first_ms, f.first_bytes);
  double total_ms = 0;
  std::size_t total_bytes = 0;
  for (int level = 0; level < kLevels; ++level) frame(Level(level), total_ms, total_bytes);
  f.level_ms = total_ms / kLevels;
  f.level_bytes = total_bytes / kLevels;
  f.fresh_level_ms = f.level_ms;
  return f;
}

}  // namespace

int main() {
  std::printf("brevan's picture per frame, cells of %dx%d pixels\n", kCell.width, kCell.height);
  std::printf("  %-8s %-7s %-9s | %-20s | %-20s | %s\n", "way", "size", "picture", "first frame",
              "each fade level", "a level from scratch");
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
    // Nothing: block symbols.
    for (const std::optional<PixelProtocol> protocol :
         {std::optional<PixelProtocol>{}, std::optional{PixelProtocol::kSixel},
          std::optional{PixelProtocol::kKitty}, std::optional{PixelProtocol::kIterm2}}) {
      const Figures f =
          protocol ? Measure(*protocol, columns, rows) : MeasureSymbols(columns, rows);
      const auto fit =
          host::terminal::FitImage(columns, rows, kCell, protocol == PixelProtocol::kSixel);
      const std::string picture =
          protocol ? std::to_string(fit.width_px) + "x" + std::to_string(fit.height_px) : "cells";
      const std::string way =
          protocol ? std::string(host::terminal::PixelProtocolName(*protocol)) : "symbols";
      std::printf("  %-8s %3dx%-3d %-9s | %7.2f ms %7.1f kB | %7.2f ms %7.1f kB | %7.2f ms\n",
                  way.c_str(), columns, rows, picture.c_str(), f.first_ms,
                  static_cast<double>(f.first_bytes) / 1e3, f.level_ms,
                  static_cast<double>(f.level_bytes) / 1e3, f.fresh_level_ms);
    }
  }
  return 0;
}
