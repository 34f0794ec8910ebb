// A long art file read the way kelvix reads it: one DOS read per byte. What
// one such read costs, and what the pager's whole load costs, over a file that
// never reaches row 250 or a 0x1A (carriage returns only; an open sequence's
// digits). bench/long_file_figures.sh times the same over 1 GiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "kit/console.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "viewer/ansi.h"
#include "viewer/pager.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = std::size_t{64} << 20;

// A directory holding ART.ANS: head, then fill up to kFileBytes. Made once
// per shape for the whole run.
class ArtDirectory {
 public:
  ArtDirectory(const std::string& head, std::uint8_t fill) {
    std::string pattern = (fs::temp_directory_path() / "kb-long-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    const int fd =
        ::open((path_ / "ART.ANS").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::array<std::uint8_t, 1 << 16> block{};
    block.fill(fill);
    std::copy(head.begin(), head.end(), block.begin());
    bool written = true;
    for (std::size_t done = 0; written && done < kFileBytes; done += block.size()) {
      written = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
      block.fill(fill);
    }
    ::close(fd);
    ready_ = written;
  }
  ~ArtDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ArtDirectory(const ArtDirectory&) = delete;
  ArtDirectory& operator=(const ArtDirectory&) = delete;
  bool Ready() const { return ready_; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  bool ready_ = false;
};

const ArtDirectory& Directory(const std::string& head, std::uint8_t fill) {
  static std::map<std::pair<std::string, std::uint8_t>, ArtDirectory> made;
  const auto [at, _] = made.try_emplace({head, fill}, head, fill);
  return at->second;
}

// DosFiles::Read of one byte at a time, to the end of the file.
void BM_DosReadOneByteAtATime(benchmark::State& state) {
  const ArtDirectory& directory = Directory("", '\r');
  if (!directory.Ready()) {
    state.SkipWithError("cannot write the file");
    return;
  }
  pc::DosFiles dos(directory.Path());
  for (auto _ : state) {
    const auto handle = dos.Open("ART.ANS");
    std::uint8_t b = 0;
    std::size_t bytes = 0;
    while (dos.Read(*handle, std::span(&b, 1)).value_or(0) == 1) {
      benchmark::DoNotOptimize(b);
      ++bytes;
    }
    dos.Close(*handle);
    if (bytes != kFileBytes) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_DosReadOneByteAtATime)->Unit(benchmark::kMillisecond);

// The pager's load of the whole file onto its page, as kelvix runs it.
void LoadLongFile(benchmark::State& state, const std::string& head, std::uint8_t fill) {
  const ArtDirectory& directory = Directory(head, fill);
  if (!directory.Ready()) {
    state.SkipWithError("cannot write the file");
    return;
  }
  pc::Machine machine(pc::MachineOptions{.current_directory = directory.Path()});
  kit::Console console(machine);
  console.InitConsole();
  const auto ansi = std::make_unique<viewer::AnsiInterpreter>(console);
  for (auto _ : state) {
    viewer::LoadFile(console, *ansi, kit::Bytes("ART.ANS"));
    benchmark::DoNotOptimize(ansi->Row);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_PagerLoadsCarriageReturns(benchmark::State& state) {
  LoadLongFile(state, "", '\r');
}
BENCHMARK(BM_PagerLoadsCarriageReturns)->Unit(benchmark::kMillisecond);

void BM_PagerLoadsOneSequenceOfDigits(benchmark::State& state) {
  LoadLongFile(state, "\x1b[", '7');
}
BENCHMARK(BM_PagerLoadsOneSequenceOfDigits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
