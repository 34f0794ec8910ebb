// What the fuzz targets share: a check that stops the fuzzer, and a scratch
// directory that lives as long as the process.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

// A broken invariant is a finding: trap, so libFuzzer keeps the input.
inline void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// A fresh directory under the temporary directory ($TMPDIR), removed at exit.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Removes everything inside, keeping the directory.
  void Empty() const {
    for (const auto& item : std::filesystem::directory_iterator(path_)) {
      std::error_code ignored;
      std::filesystem::remove_all(item.path(), ignored);
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzz_support
