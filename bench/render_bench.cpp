// Loading the shared art corpus: the interpreter alone from memory, and the
// pager's loading from disk through the DOS layer, per file and in bytes per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/console.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

struct ArtFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::size_t loaded_bytes = 0;  // what loading takes: up to 0x1A or row 250
};

std::vector<ArtFile> ReadCorpus() {
  std::vector<ArtFile> files;
  pc::Machine machine(pc::MachineOptions{.current_directory = KB_SHARED_ART_DIR});
  kit::Console console(machine);
  viewer::AnsiInterpreter ansi(console);
  for (const char* pattern : {"*.ANS", "*.ASC"}) {
    for (auto found = machine.dos_files.FindFirst(pattern, 0); found;
         found = machine.dos_files.FindNext()) {
      std::ifstream in(std::string(KB_SHARED_ART_DIR) + "/" + found->name, std::ios::binary);
      ArtFile file{found->name,
                   {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
      ansi.StartPage();
      file.loaded_bytes = viewer::LoadBytes(ansi, file.bytes);
      files.push_back(std::move(file));
    }
  }
  return files;
}

// StartPage and the loading loop over bytes in memory.
void InterpretFromMemory(benchmark::State& state, const ArtFile* file) {
  pc::Machine machine;
  kit::Console console(machine);
  viewer::AnsiInterpreter ansi(console);
  for (auto _ : state) {
    ansi.StartPage();
    benchmark::DoNotOptimize(viewer::LoadBytes(ansi, file->bytes));
    benchmark::DoNotOptimize(ansi.Cells().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file->loaded_bytes));
}

// FeedByte alone over the whole corpus, one StartPage per file.
void InterpretCorpus(benchmark::State& state, const std::vector<ArtFile>* files) {
  pc::Machine machine;
  kit::Console console(machine);
  viewer::AnsiInterpreter ansi(console);
  std::size_t bytes = 0;
  for (const ArtFile& file : *files) bytes += file.loaded_bytes;
  for (auto _ : state) {
    for (const ArtFile& file : *files) {
      ansi.StartPage();
      benchmark::DoNotOptimize(viewer::LoadBytes(ansi, file.bytes));
    }
    benchmark::DoNotOptimize(ansi.Cells().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The pager's loading: open, one DOS read per byte, close.
void LoadFromDisk(benchmark::State& state, const ArtFile* file) {
  pc::Machine machine(pc::MachineOptions{.current_directory = KB_SHARED_ART_DIR});
  kit::Console console(machine);
  console.InitConsole();
  viewer::AnsiInterpreter ansi(console);
  machine.dos_files.FindFirst("*.*", 0);
  for (auto _ : state) {
    viewer::LoadFile(console, ansi, kit::Bytes(file->name));
    benchmark::DoNotOptimize(ansi.Cells().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file->loaded_bytes));
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<ArtFile> corpus = ReadCorpus();
  for (const ArtFile& file : corpus) {
    benchmark::RegisterBenchmark(("Interpret/" + file.name).c_str(), InterpretFromMemory, &file);
  }
  benchmark::RegisterBenchmark("Interpret/corpus", InterpretCorpus, &corpus);
  for (const ArtFile& file : corpus) {
    benchmark::RegisterBenchmark(("LoadFromDisk/" + file.name).c_str(), LoadFromDisk, &file);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
