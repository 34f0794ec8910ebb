/*
 * Plays a window whose microsecond clock moves only in WaitForEvents: it jumps to the earliest
 * queued event within the timeout and delivers every event due by then, or else to the timeout's
 * end. Everything shown, shown again or played is logged at that clock, and the destructor logs
 * when the display let the window go.
 */
#include "tests/host/window/scripted_window.h"

#include <algorithm>

namespace window_test {

using host::window::WindowEvent;

void ScriptedWindow::At(double at_ms, WindowEvent event) {
  const auto at_us = static_cast<std::int64_t>(at_ms * 1000);
  // upper_bound keeps events queued for the same microsecond in the order At was called.
  const auto later = std::ranges::upper_bound(due_, at_us, {}, &Due::at_us);
  due_.insert(later, {at_us, event});
}

ScriptedWindow::~ScriptedWindow() {
  log_.end_ms = NowMs();
}

void ScriptedWindow::WaitForEvents(int timeout_ms, std::vector<WindowEvent>& events) {
  log_.waits_ms.push_back(timeout_ms);
  const std::int64_t until = now_us_ + std::int64_t{timeout_ms} * 1000;
  if (until >= kHangGuardUs) {
    now_us_ = until;
    events.push_back({.kind = WindowEvent::Kind::kClosed});
    return;
  }
  if (!due_.empty() && due_.front().at_us <= until) {
    // max keeps the clock from going back for an event queued before the current time; such an
    // event is delivered now.
    now_us_ = std::max(now_us_, due_.front().at_us);
    while (!due_.empty() && due_.front().at_us <= now_us_) {
      events.push_back(due_.front().event);
      due_.erase(due_.begin());
    }
    return;
  }
  now_us_ = until;
}

host::window::WallTime ScriptedWindow::Now() const {
  return host::window::WallTime{} + std::chrono::microseconds(now_us_);
}

void ScriptedWindow::Show(std::span<const std::uint8_t> rgb, int width, int height) {
  (void)width;
  (void)height;
  log_.shown.push_back({NowMs(), {rgb.begin(), rgb.end()}});
}

void ScriptedWindow::ShowAgain() {
  log_.shown.push_back({NowMs(), {}});
}

void ScriptedWindow::PlayTone(double frequency_hz, std::int64_t length_us) {
  log_.tones.push_back({NowMs(), frequency_hz, length_us});
}

}  // namespace window_test
