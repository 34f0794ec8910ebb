// Whole-program runs on the headless display, and plain-text views of the page
// for expected results a person can read in a diff.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/run.h"

namespace testing_support {

struct ProgramRun {
  int exit_code = 0;
  std::unique_ptr<pc::Machine> machine;  // as the program left it
  std::string frames;                    // the frame log, one JSON line a frame
  std::string problem;                   // why the host ended the run, if it did
};

// Runs program on a fresh machine with the key script (the command line's
// grammar), as the command line runs it. The script must parse: a bad one
// fails the calling test. on_first_idle, if given, is called once, the first
// time the program waits for a key.
ProgramRun RunHeadless(const pc::Program& program, std::string_view keys,
                       pc::MachineOptions options = {}, std::function<void()> on_first_idle = {});

// Nothing when the shared corpus of real art files is at dir; otherwise why
// a test over it skips, naming the folder it reads. A clone has no corpus
// beside it; the project's own checkout and CI have.
std::optional<std::string> MissingArtCorpus(const std::filesystem::path& dir);

// The whole of a file's bytes; empty if it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The text page (first 4000 bytes of text memory) as 25 lines of UTF-8.
std::string PageText(const pc::Machine& machine);
// The attributes of the text page as 25 lines of 80 two-digit hex values.
std::string PageAttributes(const pc::Machine& machine);
// One row of the page, from 1, as UTF-8.
std::string RowText(const pc::Machine& machine, int row);

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file of the given bytes and returns its path.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;
  // Spoils three listed files the way a directory can change after a listing:
  // GONE.ANS is removed, FIFO.ANS becomes a FIFO and DIR.ANS a directory.
  void SpoilListedFiles() const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
