// A terminal the test plays, for the terminal display: its wall clock moves
// only while the display waits for input (or when the test moves it), so a
// whole run is deterministic; keys and signals come at given wall times, and
// every byte the display sends goes into a libvterm screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_port.h"
#include "tests/host/terminal/vterm_screen.h"

namespace terminal_test {

class ScriptedTerminal : public host::terminal::TerminalPort {
 public:
  ScriptedTerminal(int columns, int rows);

  // Bytes typed when the wall reaches at_ms.
  void TypeAt(double at_ms, std::string bytes);
  // A signal (ending the run with 128 + its number) raised at at_ms.
  void SignalAt(double at_ms, int signal_number);
  // The terminal takes a new size at at_ms, announced by SIGWINCH.
  void ResizeAt(double at_ms, int columns, int rows);
  // The terminal goes away at at_ms: its input ends, and whatever is written
  // from then on is counted, never shown.
  void HangUpAt(double at_ms);
  // Answers the start-up probe with reply, after_ms after its query.
  void AnswerProbe(std::string reply, double after_ms = 0);
  // The size in pixels the kernel reports for the text area.
  void SetAreaPixels(host::terminal::PixelSize area) { area_pixels_ = area; }
  // Moves the wall on, as host time spent outside a wait would.
  void Advance(double ms);

  // Called as the display starts each wait for input, before the wall moves,
  // and after each write has reached the screen.
  std::function<void(const ScriptedTerminal&, int timeout_ms)> on_wait;
  std::function<void(const ScriptedTerminal&)> on_write;

  double NowMs() const { return static_cast<double>(now_us_) / 1000; }
  const std::string& Output() const { return output_; }
  // What was written since the display last gave the terminal back: the
  // page it leaves for the prompt.
  std::string_view OutputSinceClose() const { return std::string_view(output_).substr(closed_at_); }
  const VTermScreen& Screen() const { return *screen_; }
  // A row of the screen from 0, as UTF-8, trailing blanks dropped.
  std::string Row(int row) const;
  // Every row of the terminal's current size, for comparing whole screens.
  std::vector<std::string> Rows() const;
  // The same with each cell's colours, so a change of colour alone shows.
  std::vector<std::string> ColouredRows() const;
  bool IsOpen() const { return open_; }
  int Suspends() const { return suspends_; }
  // Bytes the display wrote after the terminal went away.
  std::size_t WrittenAfterHangUp() const { return written_after_hang_up_; }

  // The terminal as the display sees it.
  void Open() override { open_ = true; }
  void Close() override {
    open_ = false;
    closed_at_ = output_.size();
  }
  bool CanAnswer() const override { return probe_reply_.has_value(); }
  void Suspend() override { ++suspends_; }
  void Reenter() override {}
  void EnableKittyKeys() override {}
  void Size(int& columns, int& rows) const override;
  host::terminal::PixelSize AreaPixels() const override { return area_pixels_; }
  void Write(std::string_view bytes) override;
  std::size_t Read(std::span<std::uint8_t> buffer, int timeout_ms) override;
  bool HungUp() const override { return hung_up_; }
  host::terminal::PendingSignals TakeSignals() override;
  bool EndingSignalPending() const override;
  host::terminal::WallTime Now() const override;

 private:
  struct Event {
    std::int64_t at_us = 0;
    std::string bytes;  // typed
    int signal = 0;     // or raised
    int columns = 0;    // or a new size
    int rows = 0;
    bool hang_up = false;  // or the end
  };
  void Schedule(Event event);
  // Events due by now leave the queue: typed bytes into buffer, the rest into pending_.
  std::size_t TakeDue(std::span<std::uint8_t> buffer);
  std::int64_t NextEventUs() const;

  // A run that never ends would hang the suite: past this it is ended.
  static constexpr std::int64_t kHangGuardUs = 600'000'000;

  int columns_;
  int rows_;
  std::int64_t now_us_ = 0;
  std::size_t closed_at_ = 0;
  std::vector<Event> events_;  // in time order
  host::terminal::PendingSignals pending_;
  std::string output_;
  std::unique_ptr<VTermScreen> screen_;
  bool open_ = false;
  int suspends_ = 0;
  host::terminal::PixelSize area_pixels_;
  std::optional<std::string> probe_reply_;
  double probe_reply_after_ms_ = 0;
  bool hung_up_ = false;
  std::size_t written_after_hang_up_ = 0;
};

}  // namespace terminal_test
