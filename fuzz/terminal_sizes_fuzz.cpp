// Sizes a terminal or its kernel reports, whatever they are, through the
// terminal display: the window in cells (at start and at each resize), the
// text area in pixels, the cell size known or answered to the start-up probe,
// and every way of showing the picture (symbols, sixel, kitty, iTerm2), over a
// short program that draws a picture, fades it a step and goes back to text.
// Nothing the display allocates at once may pass kLargestAllocation, nor all
// it holds together kMostHeld; the sizes it lays out and fits stay within
// what it believes; no arithmetic overflows (UBSan).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/display.h"
#include "host/terminal/display.h"
#include "host/terminal/image_fit.h"
#include "host/terminal/size_limits.h"
#include "host/terminal/symbol_renderer.h"
#include "pc/machine.h"

// The allocator's hooks, where the sanitizer that has them is linked in.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

namespace {

using fuzz_support::Check;
using host::terminal::PixelSize;

// The largest picture (2880 x 2160 indices, 6 MiB), its PNG in base64 and
// the frame around it, or the largest terminal believed (1024 x 512 cells)
// drawn in symbols, take a few tens of MiB (16 MiB at once and 62 MiB in all
// at most, measured); anything sized by what a terminal claims, as 65535 x
// 65535 cells, would take gigabytes.
constexpr std::size_t kLargestAllocation = std::size_t{64} << 20;
constexpr std::size_t kMostHeld = std::size_t{256} << 20;

bool g_watching = false;
std::size_t g_held = 0;
std::size_t g_most_held = 0;

void OnMalloc(const volatile void* p, std::size_t bytes) {
  (void)p;
  if (!g_watching) return;
  Check(bytes <= kLargestAllocation);
  g_held += bytes;
  g_most_held = std::max(g_most_held, g_held);
}

void OnFree(const volatile void* p) {
  if (!g_watching || p == nullptr) return;
  const std::size_t bytes = __sanitizer_get_allocated_size(p);
  g_held -= std::min(g_held, bytes);
}

// A terminal that says what the input says. Its wall moves only while the
// display waits; the first wait after something was drawn brings the next
// resize, until there are none.
// A terminal's size in cells, as reported.
struct CellCount {
  int columns = 0;
  int rows = 0;
};

class FuzzedTerminal : public host::terminal::TerminalPort {
 public:
  FuzzedTerminal(CellCount size, PixelSize area, std::string probe_reply,
                 std::deque<CellCount> resizes)
      : size_(size), area_(area), probe_reply_(std::move(probe_reply)), resizes_(resizes) {}

  void Open() override {}
  void Close() override {}
  bool CanAnswer() const override { return !probe_reply_.empty(); }
  void Suspend() override {}
  void Reenter() override {}
  void EnableKittyKeys() override {}
  void Size(int& columns, int& rows) const override {
    columns = size_.columns;
    rows = size_.rows;
  }
  PixelSize AreaPixels() const override { return area_; }
  void Write(std::string_view bytes) override {
    if (bytes.find("\x1b[c") != std::string_view::npos) typed_ = probe_reply_;
    drawn_ = true;
  }
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) override {
    if (!typed_.empty()) {
      const std::size_t n = std::min(buffer.size(), typed_.size());
      std::copy_n(typed_.begin(), n, buffer.begin());
      typed_.erase(0, n);
      return n;
    }
    now_ms_ += std::max(timeout_ms, 0);
    if (!resizes_.empty() && timeout_ms > 0 && std::exchange(drawn_, false)) {
      size_ = resizes_.front();
      resizes_.pop_front();
      resized_ = true;
    }
    return 0;
  }
  host::terminal::PendingSignals TakeSignals() override {
    host::terminal::PendingSignals signals;
    signals.resize = std::exchange(resized_, false);
    return signals;
  }
  host::terminal::WallTime Now() const override {
    return host::terminal::WallTime{} + std::chrono::milliseconds(now_ms_);
  }

 private:
  CellCount size_;
  PixelSize area_;
  std::string probe_reply_;
  std::deque<CellCount> resizes_;
  std::string typed_;
  bool resized_ = false;
  bool drawn_ = false;
  std::int64_t now_ms_ = 0;
};

// The sizes the display lays out and fits, for a size reported.
void CheckFits(int columns, int rows, PixelSize cell) {
  host::terminal::BelieveTerminalSize(columns, rows);
  Check(columns >= 1 && columns <= host::terminal::kMostColumns);
  Check(rows >= 1 && rows <= host::terminal::kMostRows);
  for (const bool spare : {false, true}) {
    const host::terminal::ImageFit fit = host::terminal::FitImage(columns, rows, cell, spare);
    if (fit.width_px == 0) continue;
    Check(host::terminal::IsBelievableCell(cell));
    Check(fit.width_px <= 320 * host::terminal::kMostPictureFactor);
    Check(fit.height_px <= 240 * host::terminal::kMostPictureFactor);
    Check(fit.left >= 1 && fit.left + fit.columns - 1 <= columns);
    Check(fit.top >= 1 && fit.top + fit.rows - 1 <= rows - (spare ? 1 : 0));
  }
  const host::terminal::PixelGeometry symbols = host::terminal::FitPicture(columns, rows);
  Check(symbols.left >= 1 && symbols.left + symbols.columns - 1 <= columns);
  Check(symbols.top >= 1 && symbols.top + symbols.rows - 1 <= rows);
}

// A side of a size: the kind terminals report most of the time, or anything
// up to most, which is where the bounds are met.
int TakeSide(FuzzedDataProvider& input, int usual, int most) {
  return input.ConsumeIntegralInRange(0, input.ConsumeBool() ? most : usual);
}

CellCount TakeSize(FuzzedDataProvider& input) {
  const int columns = TakeSide(input, 300, 65535);
  return {columns, TakeSide(input, 100, 65535)};
}

PixelSize TakePixels(FuzzedDataProvider& input, int usual, int most) {
  const int width = TakeSide(input, usual, most);
  return {width, TakeSide(input, usual, most)};
}

// The probe's answers, with the sizes given (up to the six digits it reads).
std::string ProbeReply(FuzzedDataProvider& input) {
  if (!input.ConsumeBool()) return {};
  const PixelSize cell = TakePixels(input, 40, 999999);
  const PixelSize area = TakePixels(input, 4000, 999999);
  std::string reply = "\x1b[6;" + std::to_string(cell.height) + ";" + std::to_string(cell.width) +
                      "t\x1b[4;" + std::to_string(area.height) + ";" + std::to_string(area.width) +
                      "t";
  if (input.ConsumeBool()) reply += "\x1b_Gi=31;OK\x1b\\";
  return reply + (input.ConsumeBool() ? "\x1b[?62;4c" : "\x1b[?62c");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
  if (__sanitizer_install_malloc_and_free_hooks != nullptr &&
      __sanitizer_get_allocated_size != nullptr) {
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  host::terminal::TerminalLook look;
  look.pixels.request =
      static_cast<host::terminal::PixelRequest>(input.ConsumeIntegralInRange(0, 4));
  look.cell = TakePixels(input, 40, 65535);
  const CellCount start = TakeSize(input);
  const PixelSize area = TakePixels(input, 4000, 65535);
  const std::string reply = ProbeReply(input);
  std::deque<CellCount> resizes;
  for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i) resizes.push_back(TakeSize(input));
  const std::uint8_t fade = input.ConsumeIntegral<std::uint8_t>();
  std::vector<std::uint8_t> pattern = input.ConsumeRemainingBytes<std::uint8_t>();
  if (pattern.empty()) pattern.push_back(1);

  CheckFits(start.columns, start.rows, look.cell);
  for (const CellCount& resize : resizes) CheckFits(resize.columns, resize.rows, look.cell);
  for (const CellCount& at : resizes) {
    const PixelSize cell = host::terminal::CellSizeFrom({}, area, at.columns, at.rows);
    Check(!cell.Known() || host::terminal::IsBelievableCell(cell));
  }

  // The picture drawn, one fade step, then text again.
  const auto program = [&pattern, fade](pc::Machine& machine) {
    machine.bios_video.SetMode(0x13);
    const auto pixels = machine.video.PixelMemory();
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = pattern[i % pattern.size()];
    machine.Delay(pc::MillisToMicros(50));
    machine.Out(0x3C8, 0);
    for (int i = 0; i < 3 * 16; ++i) machine.Out(0x3C9, static_cast<std::uint8_t>(fade & 0x3F));
    machine.Delay(pc::MillisToMicros(50));
    machine.bios_video.SetMode(0x03);
    machine.Delay(pc::MillisToMicros(50));
  };
  FuzzedTerminal terminal(start, area, reply, resizes);
  pc::Machine machine;
  g_held = 0;
  g_watching = true;
  {
    const auto display = host::terminal::MakeDisplayOn(terminal, look, {}, nullptr);
    Check(host::RunOnDisplay(machine, *display, program) == 0);
  }
  g_watching = false;
  Check(g_most_held <= kMostHeld);
  g_most_held = 0;
  return 0;
}
