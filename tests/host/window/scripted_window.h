// A window the test plays, for the window display: its wall clock moves only
// while the display waits for events, so a whole run is deterministic; the
// person's events come at given wall times, and what the display shows,
// titles and sounds is kept with the wall time it did so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/window/window_port.h"

namespace window_test {

struct Shown {
  double at_ms = 0;
  std::vector<std::uint8_t> rgb;  // empty when the last picture was shown again
};

struct Tone {
  double at_ms = 0;
  double frequency_hz = 0;
  std::int64_t length_us = 0;
};

class ScriptedWindow : public host::window::WindowPort {
 public:
  // An event the person causes when the wall reaches at_ms.
  void At(double at_ms, host::window::WindowEvent event);

  // What the display did, kept by the test (the display owns the window and
  // ends it before the run returns).
  struct Log {
    std::vector<Shown> shown;
    std::vector<std::string> titles;
    std::vector<Tone> tones;
    std::vector<int> waits_ms;
    double end_ms = 0;  // the wall when the display let the window go
  };
  explicit ScriptedWindow(Log& log) : log_(log) {}
  ~ScriptedWindow() override;

  void WaitForEvents(int timeout_ms, std::vector<host::window::WindowEvent>& events) override;
  host::window::WallTime Now() const override;
  void Show(std::span<const std::uint8_t> rgb, int width, int height) override;
  void ShowAgain() override;
  std::int64_t RefreshPeriodUs() const override { return 16'667; }
  void SetTitle(std::string_view title) override { log_.titles.emplace_back(title); }
  void PlayTone(double frequency_hz, std::int64_t length_us) override;

 private:
  double NowMs() const { return static_cast<double>(now_us_) / 1000; }

  // A run that never ends would hang the suite: past this the window is closed.
  static constexpr std::int64_t kHangGuardUs = 600'000'000;

  struct Due {
    std::int64_t at_us = 0;
    host::window::WindowEvent event;
  };
  Log& log_;
  std::vector<Due> due_;  // in time order
  std::int64_t now_us_ = 0;
};

}  // namespace window_test
