// The directory as DOS shows it: what a listing costs when thousands of long
// names fall on one alias stem, against as many names that are 8.3 already.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "pc/dos_files.h"

namespace {

namespace fs = std::filesystem;

// Bytes the allocator hands out now, small blocks and mapped ones alike.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A directory of empty files, made once per shape and size for the whole run.
class FileDirectory {
 public:
  FileDirectory(const char* shape, int count) {
    std::string pattern = (fs::temp_directory_path() / "kb-dos-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    for (int i = 0; i < count && !path_.empty(); ++i) {
      std::array<char, 32> name{};
      std::snprintf(name.data(), name.size(), shape, i);
      const int fd = ::open((path_ / name.data()).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ~FileDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  FileDirectory(const FileDirectory&) = delete;
  FileDirectory& operator=(const FileDirectory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& Directory(const char* shape, int count) {
  static std::map<std::pair<std::string, int>, FileDirectory> made;
  const auto [at, _] = made.try_emplace({shape, count}, shape, count);
  return at->second.Path();
}

void ListDirectory(benchmark::State& state, const char* shape) {
  const int count = static_cast<int>(state.range(0));
  const fs::path& directory = Directory(shape, count);
  if (directory.empty()) {
    state.SkipWithError("cannot make the directory");
    return;
  }
  std::size_t held_bytes = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    const auto view = pc::ReadDirectoryView(directory);
    held_bytes = HeapInUse() - before;
    if (view.size() != static_cast<std::size_t>(count)) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(view.size());
  }
  state.SetItemsProcessed(state.iterations() * count);
  // What the listing keeps while a search walks it, growth slack included.
  state.counters["held_bytes_per_name"] = static_cast<double>(held_bytes) / count;
}

// Every name long, all on the stem COLLID: COLLID~1 to ~9, COLLI~10 and on.
void BM_ListCollidingLongNames(benchmark::State& state) {
  ListDirectory(state, "collide %06d.ans");
}
BENCHMARK(BM_ListCollidingLongNames)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// The same number of names that are 8.3 already: the reading and sorting alone.
void BM_ListEightThreeNames(benchmark::State& state) {
  ListDirectory(state, "A%06d.ANS");
}
BENCHMARK(BM_ListEightThreeNames)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
