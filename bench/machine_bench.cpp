// The modelled PC's own costs: how much host CPU a second of machine time takes
// when a program waits, polls the retrace, or runs whole on the headless display.
#include <benchmark/benchmark.h>

#include <sstream>

#include "host/frame_log.h"
#include "host/headless.h"
#include "kit/console.h"
#include "kit/vga.h"
#include "pc/run.h"
#include "viewer/viewer.h"

namespace {

// A one-second WaitMs with the frame log on: 70 frame edges, each compared.
void BM_WaitOneSecond(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream frames;
    host::FrameLog log(frames);
    host::HeadlessDisplay display({}, &log);
    pc::Machine machine;
    machine.AttachDriver(&display);
    kit::Console console(machine);
    console.WaitMs(1000);
    benchmark::DoNotOptimize(machine.Now());
  }
}
BENCHMARK(BM_WaitOneSecond)->Unit(benchmark::kMicrosecond);

// One second of WaitRetrace: the retrace bit polled about 14,000 times a frame.
void BM_RetraceOneSecond(benchmark::State& state) {
  for (auto _ : state) {
    pc::Machine machine;
    for (int frame = 0; frame < 70; ++frame) kit::WaitRetrace(machine);
    benchmark::DoNotOptimize(machine.Now());
  }
}
BENCHMARK(BM_RetraceOneSecond)->Unit(benchmark::kMicrosecond);

// kelvix in an empty directory: list, Escape, then the 323-frame exit effect.
void BM_ViewerRunToExit(benchmark::State& state) {
  std::string error;
  const auto script = host::ParseKeyScript("Esc", error);
  for (auto _ : state) {
    std::ostringstream frames;
    host::FrameLog log(frames);
    host::HeadlessDisplay display(*script, &log);
    pc::Machine machine(pc::MachineOptions{.current_directory = "/nonexistent-directory"});
    machine.AttachDriver(&display);
    benchmark::DoNotOptimize(pc::Run(machine, viewer::RunViewer));
  }
}
BENCHMARK(BM_ViewerRunToExit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
