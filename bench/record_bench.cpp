// Recordings: the host CPU a recording costs and the bytes it comes to, for
// the two the README shows: kelvix's way out from its list of the samples
// (Esc to the closing lines: the roll, the wipe) and brevan's whole run.
// Goals: each at most 3 MB on the 720x540 canvas.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/machine.h"
#include "show/show.h"
#include "viewer/viewer.h"

namespace {

const std::filesystem::path kOut = std::filesystem::temp_directory_path() / "record_bench.png";

void Record(benchmark::State& state, const pc::Program& program, const std::string& keys,
            const std::filesystem::path& directory) {
  std::string error;
  const auto script = host::ParseKeyScript(keys, error);
  if (!script) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    host::HeadlessDisplay display(*script);
    pc::Machine machine(pc::MachineOptions{.current_directory = directory});
    benchmark::DoNotOptimize(host::RunOnDisplay(machine, display, program));
    if (!display.Problem().empty()) state.SkipWithError(display.Problem().c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(kOut));
  std::filesystem::remove(kOut);
}

void BM_RecordKelvixWayOut(benchmark::State& state) {
  Record(state, viewer::RunViewer, "wait:500 rec:" + kOut.string() + " Esc", KB_SAMPLES_DIR);
}
BENCHMARK(BM_RecordKelvixWayOut)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordBrevanRun(benchmark::State& state) {
  Record(state, show::RunShow, "rec:" + kOut.string() + " wait:5000 Enter",
         std::filesystem::temp_directory_path());
}
BENCHMARK(BM_RecordBrevanRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
