/*
 * A fake terminal for tests that runs on a simulated clock in microseconds. Tests schedule typed
 * bytes, signals, resizes and a hang-up at given times, and these are kept sorted by time; Read
 * and TakeSignals hand them out as the clock reaches them. Everything written is kept and fed to a
 * fixed 160x60 VTermScreen, whose rows can be read back as text or with their colours. Waiting in
 * Read moves the clock to the timeout or to the next event, so no real time passes. A reply set
 * with AnswerProbe is scheduled whenever a write contains the device attributes query.
 */
#include "tests/host/terminal/scripted_terminal.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "pc/code_page_437.h"

namespace terminal_test {

namespace {

// Large enough for every size a test gives the terminal.
constexpr int kScreenColumns = 160;
// The screen keeps this size; Row, Rows and ColouredRows clip to it, so a resize past 160x60 shows
// only its top-left corner.
constexpr int kScreenRows = 60;

// Truncates toward zero: 1.5 ms becomes 1500 µs and 0.0004 ms becomes 0.
std::int64_t Us(double ms) {
  return static_cast<std::int64_t>(ms * 1000);
}

}  // namespace

ScriptedTerminal::ScriptedTerminal(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      screen_(std::make_unique<VTermScreen>(kScreenRows, kScreenColumns)) {}

void ScriptedTerminal::Schedule(Event event) {
  events_.push_back(std::move(event));
  // The sort is stable, so two events at the same time arrive in the order they were scheduled.
  std::ranges::stable_sort(events_, {}, &Event::at_us);
}

void ScriptedTerminal::TypeAt(double at_ms, std::string bytes) {
  Event event;
  event.at_us = Us(at_ms);
  event.bytes = std::move(bytes);
  Schedule(std::move(event));
}

void ScriptedTerminal::SignalAt(double at_ms, int signal_number) {
  Event event;
  event.at_us = Us(at_ms);
  event.signal = signal_number;
  Schedule(std::move(event));
}

void ScriptedTerminal::ResizeAt(double at_ms, int columns, int rows) {
  Event event;
  event.at_us = Us(at_ms);
  event.columns = columns;
  event.rows = rows;
  Schedule(std::move(event));
}

void ScriptedTerminal::HangUpAt(double at_ms) {
  Event event;
  event.at_us = Us(at_ms);
  event.hang_up = true;
  Schedule(std::move(event));
}

void ScriptedTerminal::AnswerProbe(std::string reply, double after_ms) {
  probe_reply_ = std::move(reply);
  probe_reply_after_ms_ = after_ms;
}

// Only the clock moves; events that are now due come out at the next Read or TakeSignals.
void ScriptedTerminal::Advance(double ms) {
  now_us_ += Us(ms);
}

std::string ScriptedTerminal::Row(int row) const {
  std::string text;
  for (int column = 0; column < std::min(columns_, kScreenColumns); ++column) {
    const char32_t glyph = screen_->Cell(column, row).glyph;
    pc::AppendUtf8(text, glyph == 0 ? U' ' : glyph);
  }
  // Never-written cells show as spaces, and trailing spaces are trimmed. On an all-blank row
  // find_last_not_of gives npos, npos + 1 wraps to 0, and the row becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ScriptedTerminal::Rows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < std::min(rows_, kScreenRows); ++row) rows.push_back(Row(row));
  return rows;
}

std::vector<std::string> ScriptedTerminal::ColouredRows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < std::min(rows_, kScreenRows); ++row) {
    std::string text;
    for (int column = 0; column < std::min(columns_, kScreenColumns); ++column) {
      const ScreenCell cell = screen_->Cell(column, row);
      pc::AppendUtf8(text, cell.glyph == 0 ? U' ' : cell.glyph);
      // Each cell is followed by its foreground/background RGB in decimal, so tests compare
      // colours without parsing escapes.
      text += std::to_string(screen_->Rgb(cell.fg)) + "/" + std::to_string(screen_->Rgb(cell.bg));
    }
    rows.push_back(std::move(text));
  }
  return rows;
}

void ScriptedTerminal::Size(int& columns, int& rows) const {
  columns = columns_;
  rows = rows_;
}

void ScriptedTerminal::Write(std::string_view bytes) {
  // After a hang-up, writes are only counted: they are neither kept nor shown.
  if (hung_up_) {
    written_after_hang_up_ += bytes.size();
    return;
  }
  // The start-up probe ends with its device attributes query.
  if (probe_reply_ && bytes.find("\x1b[c") != std::string_view::npos) {
    // The reply is timed from the moment of the write, so after_ms is a delay measured on the
    // simulated clock.
    TypeAt(NowMs() + probe_reply_after_ms_, *probe_reply_);
  }
  output_.append(bytes);
  screen_->Feed(bytes);
  // The hook runs after the screen has taken the bytes, so it sees them drawn.
  if (on_write) on_write(*this);
}

std::int64_t ScriptedTerminal::NextEventUs() const {
  return events_.empty() ? std::numeric_limits<std::int64_t>::max() : events_.front().at_us;
}

std::size_t ScriptedTerminal::TakeDue(std::span<std::uint8_t> buffer) {
  std::size_t n = 0;
  // Delivers due events in time order. A byte event only partly fitting keeps its remainder at the
  // front and stops the loop. Events with no bytes, signal or hang-up are resizes.
  while (!events_.empty() && events_.front().at_us <= now_us_) {
    Event& event = events_.front();
    if (!event.bytes.empty()) {
      const std::size_t take = std::min(buffer.size() - n, event.bytes.size());
      std::memcpy(buffer.data() + n, event.bytes.data(), take);
      n += take;
      event.bytes.erase(0, take);
      if (!event.bytes.empty()) break;  // the rest at the next read
    } else if (event.signal != 0) {
      // The first terminating signal is kept until TakeSignals clears it; later ones are dropped.
      if (pending_.terminate == 0) pending_.terminate = event.signal;
    } else if (event.hang_up) {
      hung_up_ = true;
      events_.clear();  // nothing more comes from a terminal gone
      break;
    } else {
      columns_ = event.columns;
      rows_ = event.rows;
      pending_.resize = true;
    }
    events_.erase(events_.begin());
  }
  return n;
}

std::size_t ScriptedTerminal::Read(std::span<std::uint8_t> buffer, int timeout_ms) {
  // Once hung up, Read returns 0 at once and the clock stops.
  if (hung_up_) return 0;
  // A zero or negative timeout is a poll: whatever is due, and no time passes.
  if (const std::size_t n = TakeDue(buffer); n > 0 || timeout_ms <= 0) return n;
  if (on_wait) on_wait(*this, timeout_ms);
  // The wait ends at its timeout, or early at the next key or signal.
  now_us_ = std::min(now_us_ + std::int64_t{timeout_ms} * 1000, NextEventUs());
  // Past the guard time, a wait that is still running reports SIGKILL unless another signal is
  // already pending.
  if (now_us_ > kHangGuardUs && pending_.terminate == 0) pending_.terminate = SIGKILL;
  return TakeDue(buffer);
}

host::terminal::PendingSignals ScriptedTerminal::TakeSignals() {
  std::array<std::uint8_t, 1> none{};
  // Signals due by now are seen; typed bytes stay for the next read.
  while (!events_.empty() && events_.front().at_us <= now_us_ && events_.front().bytes.empty()) {
    // An empty span lets TakeDue handle signals, resizes and a hang-up without delivering any
    // byte.
    TakeDue(std::span(none).first(0));
  }
  return std::exchange(pending_, {});
}

bool ScriptedTerminal::EndingSignalPending() const {
  if (pending_.terminate != 0) return true;
  // Also counts signals that are due but not yet taken, without consuming them.
  return std::ranges::any_of(
      events_, [this](const Event& e) { return e.at_us <= now_us_ && e.signal != 0; });
}

host::terminal::WallTime ScriptedTerminal::Now() const {
  return host::terminal::WallTime{} + std::chrono::microseconds(now_us_);
}

}  // namespace terminal_test
