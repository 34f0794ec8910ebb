/*
 * Runs programs on a headless display and turns the machine's text page into text a person can
 * read, plus scratch directories for tests. RunHeadless parses the key script, wires a frame log
 * into a display that can fire a hook at its first idle, then runs the program on a fresh machine
 * that it hands back with the log and exit code. The page views read text memory as 160 bytes a
 * row, character then attribute for each of 80 cells. TempDir makes a unique directory with
 * mkdtemp and removes it with everything inside when destroyed.
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "host/frame_log.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "pc/code_page_437.h"

namespace testing_support {

namespace {

class HookedDisplay : public host::HeadlessDisplay {
 public:
  HookedDisplay(host::KeyScript script, host::FrameLog* log, std::function<void()> on_first_idle)
      : HeadlessDisplay(std::move(script), log), on_first_idle_(std::move(on_first_idle)) {}
  void OnIdle(pc::Machine& machine) override {
    // std::exchange clears the hook before calling it, so it runs only once even if the hook leads
    // to another idle.
    if (on_first_idle_) std::exchange(on_first_idle_, nullptr)();
    HeadlessDisplay::OnIdle(machine);
  }

 private:
  std::function<void()> on_first_idle_;
};

}  // namespace

ProgramRun RunHeadless(const pc::Program& program, std::string_view keys,
                       pc::MachineOptions options, std::function<void()> on_first_idle) {
  std::string error;
  auto script = host::ParseKeyScript(keys, error);
  // A bad script fails the test, but the run still goes on with an empty script.
  EXPECT_TRUE(script.has_value()) << error;
  std::ostringstream frames;
  host::FrameLog log(frames);
  HookedDisplay display(script.value_or(host::KeyScript{}), &log, std::move(on_first_idle));

  ProgramRun run;
  // The machine lives on the heap inside the result, so the caller can inspect it after the
  // display and log are gone.
  run.machine = std::make_unique<pc::Machine>(std::move(options));
  run.exit_code = host::RunOnDisplay(*run.machine, display, program);
  run.frames = frames.str();
  run.problem = display.Problem();
  return run;
}

std::optional<std::string> MissingArtCorpus(const std::filesystem::path& dir) {
  std::error_code error;
  // An error while checking also counts as a missing corpus.
  if (std::filesystem::is_directory(dir, error)) return std::nullopt;
  return "this test reads the shared corpus of real art files in " +
         dir.lexically_normal().string() +
         " (the shared/art folder beside the project's checkout), which is missing";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string RowText(const pc::Machine& machine, int row) {
  const auto text = machine.video.TextMemory();
  std::string out;
  for (std::size_t column = 0; column < 80; ++column) {
    // Rows count from 1: row 2, column 0 is byte 160, and the attribute sits at the next, odd
    // offset.
    pc::AppendGlyphUtf8(out, text[static_cast<std::size_t>(row - 1) * 160 + column * 2]);
  }
  return out;
}

std::string PageText(const pc::Machine& machine) {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += RowText(machine, row) + "\n";
  return out;
}

std::string PageAttributes(const pc::Machine& machine) {
  const auto text = machine.video.TextMemory();
  std::string out;
  // Three bytes: two hex digits and the terminator snprintf writes.
  char hex[3];
  for (std::size_t row = 0; row < 25; ++row) {
    for (std::size_t column = 0; column < 80; ++column) {
      std::snprintf(hex, sizeof hex, "%02X", text[row * 160 + column * 2 + 1]);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kb-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of pattern in place, so path_ gets the created name. On failure
  // the test is marked failed and path_ keeps the unfilled pattern.
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a removal failure from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / std::string(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

void TempDir::SpoilListedFiles() const {
  std::filesystem::remove(path_ / "GONE.ANS");
  std::filesystem::remove(path_ / "FIFO.ANS");
  // Each name is removed before it is made again, since mkfifo and create_directory do not replace
  // an existing entry.
  EXPECT_EQ(::mkfifo((path_ / "FIFO.ANS").c_str(), 0600), 0);
  std::filesystem::remove(path_ / "DIR.ANS");
  std::filesystem::create_directory(path_ / "DIR.ANS");
}

}  // namespace testing_support
