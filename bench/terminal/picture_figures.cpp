// What brevan's picture costs as real pixels, per protocol and terminal size
// (cells of 10 x 20 pixels), through one renderer as the display drives it:
// the first frame (pixels scaled and prepared, then encoded); the show's
// fade in and back out over the same levels (64 + 63 frames: only the
// colours worked again); and its blackout, 64 levels over a black screen.
// CPU time of this thread, the median of several runs; bytes with the
// synchronized-output wrapper, and the pictures sent and (kitty) placed
// again, which are exact. Block symbols for comparison.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/terminal/picture_count.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/image_fit.h"
#include "host/terminal/image_renderer.h"
#include "host/terminal/symbol_renderer.h"
#include "show/assets.h"

namespace {

using host::terminal::PixelProtocol;

constexpr int kFullLevel = 63;
constexpr int kRuns = 7;
constexpr host::terminal::PixelSize kCell{10, 20};

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::ranges::sort(v);
  return v[v.size() / 2];
}

// The picture (or a blank screen) with the fader's palette at level.
host::VideoState Level(int level, bool blank = false) {
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.assign(show::Picture.begin(), show::Picture.end());
  if (blank) std::ranges::fill(state.shown, 0);
  for (std::size_t i = 0; i < state.dac.size(); ++i) {
    state.dac[i] = static_cast<std::uint8_t>(show::PicturePalette[i] * level / kFullLevel);
  }
  return state;
}

// Up from black to the full picture, then back down.
std::vector<int> FadeInAndOut() {
  std::vector<int> levels;
  for (int level = 0; level <= kFullLevel; ++level) levels.push_back(level);
  for (int level = kFullLevel - 1; level >= 0; --level) levels.push_back(level);
  return levels;
}

struct Part {
  double cpu_ms = 0;  // median
  std::size_t bytes = 0;
  bench_terminal::PictureCount pictures;
};

struct Figures {
  Part first;
  Part fade;
  Part blackout;
};

// Each frame drawn by draw into a fresh renderer; those after the first
// `before` (the frames that lead up to them) timed together and counted.
template <typename Draw>
Part Measure(const std::vector<host::VideoState>& frames, const Draw& draw,
             std::size_t before = 0) {
  Part part;
  std::vector<double> runs;
  std::string out;
  std::string sent;
  for (int run = 0; run < kRuns; ++run) {
    sent.clear();
    double cpu_ms = 0;
    auto renderer = draw.Fresh();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      out.clear();
      const double start = CpuMs();
      draw(renderer, frames[i], out);
      if (i < before) continue;
      cpu_ms += CpuMs() - start;
      if (!out.empty()) sent += host::terminal::Synchronized(out);
    }
    runs.push_back(cpu_ms);
  }
  part.cpu_ms = Median(runs);
  part.bytes = sent.size();
  part.pictures = bench_terminal::CountPictures(sent);
  return part;
}

struct ImageDraw {
  PixelProtocol protocol;
  host::terminal::ImageFit fit;
  std::unique_ptr<host::terminal::ImageRenderer> Fresh() const {
    return std::make_unique<host::terminal::ImageRenderer>(protocol, false);
  }
  void operator()(std::unique_ptr<host::terminal::ImageRenderer>& renderer,
                  const host::VideoState& state, std::string& out) const {
    renderer->Draw(state, fit, false, out);
  }
};

struct SymbolsDraw {
  int columns;
  int rows;
  struct Renderer {
    host::terminal::SymbolRenderer pixels;
    host::terminal::TermGrid grid;
    host::terminal::TerminalScreen screen;
  };
  std::unique_ptr<Renderer> Fresh() const { return std::make_unique<Renderer>(); }
  void operator()(std::unique_ptr<Renderer>& renderer, const host::VideoState& state,
                  std::string& out) const {
    renderer->pixels.Compose(state, columns, rows, host::terminal::ColourDepth::kTrueColour,
                             host::terminal::Charset::kUtf8, renderer->grid);
    host::terminal::EncodeFrame(renderer->grid, renderer->screen, out);
  }
};

// The first frame alone; the fade after a first frame of the same pixels,
// as the show reaches it; the blackout from its first frame.
template <typename Draw>
Figures MeasureAll(const Draw& draw) {
  Figures f;
  f.first = Measure({Level(kFullLevel)}, draw);
  std::vector<host::VideoState> fade{Level(kFullLevel)};
  for (const int level : FadeInAndOut()) fade.push_back(Level(level));
  f.fade = Measure(fade, draw, 1);
  std::vector<host::VideoState> blackout;
  for (int level = kFullLevel; level >= 0; --level) blackout.push_back(Level(level, true));
  f.blackout = Measure(blackout, draw);
  return f;
}

}  // namespace

int main() {
  std::printf(
      "brevan's picture, cells of %dx%d pixels; CPU the median of %d runs, the rest exact\n",
      kCell.width, kCell.height, kRuns);
  std::printf("  %-8s %-7s %-8s | %-19s | %-43s | %s\n", "way", "size", "picture", "first frame",
              "fade in and out (127 levels)", "blackout (64 levels)");
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
    // Nothing: block symbols.
    for (const std::optional<PixelProtocol> protocol :
         {std::optional<PixelProtocol>{}, std::optional{PixelProtocol::kSixel},
          std::optional{PixelProtocol::kKitty}, std::optional{PixelProtocol::kIterm2}}) {
      const bool symbols = !protocol.has_value();
      const auto fit =
          host::terminal::FitImage(columns, rows, kCell, protocol == PixelProtocol::kSixel);
      const Figures f =
          symbols ? MeasureAll(SymbolsDraw{columns, rows}) : MeasureAll(ImageDraw{*protocol, fit});
      const std::string picture =
          symbols ? "cells" : std::to_string(fit.width_px) + "x" + std::to_string(fit.height_px);
      std::printf(
          "  %-8s %3dx%-3d %-8s | %6.2f ms %6.1f kB | %7.2f ms %6.2f MB %3zu sent %3zu placed | "
          "%6.1f kB %2zu sent\n",
          (symbols ? std::string("symbols") : std::string(host::terminal::PixelProtocolName(*protocol))).c_str(), columns, rows,
          picture.c_str(), f.first.cpu_ms, static_cast<double>(f.first.bytes) / 1e3, f.fade.cpu_ms,
          static_cast<double>(f.fade.bytes) / 1e6, f.fade.pictures.sent, f.fade.pictures.placed,
          static_cast<double>(f.blackout.bytes) / 1e3, f.blackout.pictures.sent);
    }
  }
  return 0;
}
