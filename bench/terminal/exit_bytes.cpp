// Prints the bytes the terminal display sends for kelvix's way out of its
// list of the samples: from the Escape to the end of the run (the roll, the
// wipe, the closing lines and the page left for the prompt), at each colour
// depth and two terminal sizes, on a terminal that shifts cells in a row
// (deletes and inserts characters) and on one that cannot. The terminal is played in process and
// its wall moves only while the display waits, so every frame is presented and the figures are
// exact on any machine.
#include <cstdio>
#include <string>

#include "host/display.h"
#include "host/terminal/display.h"
#include "pc/machine.h"
#include "viewer/viewer.h"

namespace {

using host::terminal::ColourDepth;

// The Escape comes once the list is up.
constexpr std::int64_t kEscapeAtUs = 1'000'000;

class CountingTerminal : public host::terminal::TerminalPort {
 public:
  CountingTerminal(int columns, int rows) : columns_(columns), rows_(rows) {}

  void Open() override {}
  void Close() override {}
  bool CanAnswer() const override { return false; }
  void Suspend() override {}
  void Reenter() override {}
  void EnableKittyKeys() override {}
  void Size(int& columns, int& rows) const override {
    columns = columns_;
    rows = rows_;
  }
  void Write(std::string_view bytes) override {
    if (now_us_ < kEscapeAtUs) return;
    bytes_ += bytes.size();
    ++writes_;
  }
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) override {
    if (!typed_ && now_us_ >= kEscapeAtUs) {
      // Escape as a terminal with kitty keys sends it: no lone-Escape timeout.
      const std::string_view escape = "\x1b[27u";
      escape.copy(reinterpret_cast<char*>(buffer.data()), escape.size());
      typed_ = true;
      return escape.size();
    }
    std::int64_t until = now_us_ + std::int64_t{timeout_ms} * 1000;
    if (!typed_ && until > kEscapeAtUs) until = kEscapeAtUs;
    now_us_ = until;
    return 0;
  }
  host::terminal::PendingSignals TakeSignals() override { return {}; }
  host::terminal::WallTime Now() const override {
    return host::terminal::WallTime{} + std::chrono::microseconds(now_us_);
  }

  std::size_t Bytes() const { return bytes_; }
  int Writes() const { return writes_; }

 private:
  int columns_;
  int rows_;
  std::int64_t now_us_ = 0;
  bool typed_ = false;
  std::size_t bytes_ = 0;
  int writes_ = 0;
};

void Report(const char* depth_name, ColourDepth depth, int columns, int rows, bool shifts) {
  CountingTerminal terminal(columns, rows);
  host::terminal::TerminalLook look;
  look.depth = depth;
  look.shifts_cells = shifts;
  pc::Machine machine(pc::MachineOptions{.current_directory = KB_SAMPLES_DIR});
  const auto display = host::terminal::MakeDisplayOn(terminal, look, {}, nullptr);
  const int status = host::RunOnDisplay(machine, *display, viewer::RunViewer);
  std::printf("%3dx%-3d %-7s %-9s %9zu bytes in %3d writes, %5zu a write%s\n", columns, rows,
              depth_name, shifts ? "shifts" : "rewrites", terminal.Bytes(), terminal.Writes(),
              terminal.Bytes() / static_cast<std::size_t>(std::max(1, terminal.Writes())),
              status == 0 ? "" : "  (the run failed)");
}

}  // namespace

int main() {
  std::printf("kelvix's way out on the terminal display, Escape to the end of the run\n");
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
    for (const bool shifts : {false, true}) {
      Report("24-bit", ColourDepth::kTrueColour, columns, rows, shifts);
      Report("256", ColourDepth::k256, columns, rows, shifts);
      Report("16", ColourDepth::k16, columns, rows, shifts);
    }
  }
  return 0;
}
