// The VGA rasteriser's cost per frame (the window draws at most one a screen
// refresh; a .png snapshot draws one), the PNG encoding of a frame, and the
// check that spares a waiting program's window from drawing at all.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "host/png_file.h"
#include "host/rasteriser.h"
#include "host/video_state.h"

namespace {

// A full page of varied glyphs and colours, some blinking, and a cursor.
host::VideoState BusyTextPage() {
  host::VideoState state;
  state.shown.resize(pc::kTextPageBytes);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < state.shown.size(); ++i) {
    seed = seed * 1103515245 + 12345;
    state.shown[i] = static_cast<std::uint8_t>(seed >> 16);
  }
  state.dac = pc::DefaultTextDac();
  state.cursor_visible = true;
  state.cursor_shape = 0x0607;
  return state;
}

host::VideoState PicturePage() {
  host::VideoState state;
  state.mode = pc::VideoMode::kGraphics320x200;
  state.shown.resize(pc::kPixelMemoryBytes);
  for (std::size_t i = 0; i < state.shown.size(); ++i) {
    state.shown[i] = static_cast<std::uint8_t>(i * 7 / 320);
  }
  state.dac = pc::DefaultGraphicsDac();
  return state;
}

void BM_RasteriseTextFrame(benchmark::State& bench) {
  const host::VideoState state = BusyTextPage();
  host::RgbFrame frame;
  for (auto _ : bench) {
    host::Rasterise(state, frame);
    benchmark::DoNotOptimize(frame.rgb.data());
  }
}
BENCHMARK(BM_RasteriseTextFrame)->Unit(benchmark::kMicrosecond);

void BM_RasteriseMode13hFrame(benchmark::State& bench) {
  const host::VideoState state = PicturePage();
  host::RgbFrame frame;
  for (auto _ : bench) {
    host::Rasterise(state, frame);
    benchmark::DoNotOptimize(frame.rgb.data());
  }
}
BENCHMARK(BM_RasteriseMode13hFrame)->Unit(benchmark::kMicrosecond);

// Two samples of a waiting program's page in different blink phases.
void BM_SameFrameWhileWaiting(benchmark::State& bench) {
  const host::VideoState a = BusyTextPage();
  host::VideoState b = a;
  b.blink_on = !a.blink_on;
  for (auto _ : bench) benchmark::DoNotOptimize(host::SameFrame(a, b));
}
BENCHMARK(BM_SameFrameWhileWaiting)->Unit(benchmark::kMicrosecond);

void BM_WritePngSnapshot(benchmark::State& bench) {
  const host::RgbFrame frame = host::Rasterise(BusyTextPage());
  const auto path = std::filesystem::temp_directory_path() / "raster_bench.png";
  for (auto _ : bench) benchmark::DoNotOptimize(host::WritePng(path, frame));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePngSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
