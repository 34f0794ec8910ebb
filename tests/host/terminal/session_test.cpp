// The session and the start-up probe on a pseudo-terminal whose far end the
// test plays: what the terminal answers, and what it is sent on each way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/terminal/probe.h"
#include "host/terminal/session.h"
#include "tests/support/pty_run.h"

namespace {

using host::terminal::TerminalSession;
using testing_support::PtyRun;

constexpr std::string_view kPush = "\x1b[>1u";
constexpr std::string_view kPop = "\x1b[<u";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
constexpr std::string_view kEnterScreen = "\x1b[?1049h";

// Answers the probe as the terminal would: once its DA1 request is seen.
PtyRun RunOnPty(const std::function<void()>& child, const std::string& answer) {
  return testing_support::RunOnPty(child, testing_support::AnswerOnce("\x1b[c", answer));
}

// What the child learned, sent through the terminal for the parent to read.
// typed holds what the probe kept of the user's keys, then what arrived after
// it until expect_typed bytes are in: keys typed while the probe waits are
// never lost, whether they come before its timeout or after.
void Report(TerminalSession& session, const host::terminal::ProbeResult& probe,
            std::size_t expect_typed) {
  std::string typed = probe.typed;
  std::array<std::uint8_t, 64> buffer{};
  while (typed.size() < expect_typed) {
    const std::size_t n = session.Read(buffer, 10000);
    if (n == 0) break;
    typed.append(reinterpret_cast<const char*>(buffer.data()), n);
  }
  session.Write("<probe answered=" + std::to_string(probe.answered) +
                " rgb=" + std::to_string(probe.true_colour) +
                " kitty=" + std::to_string(probe.kitty_keyboard) + " typed=" + typed + ">");
}

// Open, probe, push the flags if answered, suspend and resume, close; marks
// between the steps so the bytes of each can be told apart.
void ProbeSuspendClose(int timeout_ms, std::size_t expect_typed) {
  TerminalSession session;
  session.Open();
  const host::terminal::ProbeResult probe = host::terminal::RunProbe(session, true, timeout_ms);
  if (probe.kitty_keyboard) session.EnableKittyKeys();
  Report(session, probe, expect_typed);
  session.Write("<opened>");
  session.Suspend();
  session.Write("<resumed>");
  session.Close();
  session.Write("<closed>");
}

// The part of s between two marks.
std::string Between(const std::string& s, std::string_view from, std::string_view to) {
  const std::size_t start = s.find(from);
  const std::size_t end = s.find(to, start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return s.substr(start + from.size(), end - start - from.size());
}

std::size_t Count(const std::string& s, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

// The parts in this order, each once.
void ExpectInOrder(const std::string& s, const std::vector<std::string_view>& parts) {
  std::size_t at = 0;
  for (const std::string_view part : parts) {
    EXPECT_EQ(Count(s, part), 1u) << testing::PrintToString(std::string(part)) << " in "
                                  << testing::PrintToString(s);
    const std::size_t found = s.find(part, at);
    ASSERT_NE(found, std::string::npos) << testing::PrintToString(std::string(part)) << " after "
                                        << at << " in " << testing::PrintToString(s);
    at = found + part.size();
  }
}

TEST(TerminalSessionTest, KittyFlagsArePushedAndPoppedOnEachWayOut) {
  const PtyRun run = RunOnPty([] { ProbeSuspendClose(10000, 1); },
                              "x\x1bP1$r0;38:2:1:2:3m\x1b\\\x1bP1+r524742\x1b\\\x1b[?0u\x1b[?62;c");
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_NE(run.output.find("<probe answered=1 rgb=1 kitty=1 typed=x>"), std::string::npos)
      << testing::PrintToString(run.output);
  // Pushed on the alternate screen after the probe; popped before leaving it
  // on suspend, pushed again on resume, popped before leaving it at close.
  ExpectInOrder(Between(run.output, "\x1b[c", "<opened>"), {kPush});
  ExpectInOrder(Between(run.output, "<opened>", "<resumed>"),
                {kPop, kLeaveScreen, kEnterScreen, kPush});
  ExpectInOrder(Between(run.output, "<resumed>", "<closed>"), {kPop, kLeaveScreen});
}

TEST(TerminalSessionTest, NoFlagsForATerminalWithoutTheProtocol) {
  struct Case {
    const char* name;
    std::string answer;
    int timeout_ms;
    std::size_t typed;
    std::string report;
  };
  const Case cases[] = {
      {"DA1 only", "\x1b[?1;2c", 10000, 0, "<probe answered=1 rgb=0 kitty=0 typed=>"},
      // Silent but for the user's typing, which is kept whole, Escape included.
      {"silent", "ab\x1b", 300, 3, "<probe answered=0 rgb=0 kitty=0 typed=ab\x1b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PtyRun run = RunOnPty([&c] { ProbeSuspendClose(c.timeout_ms, c.typed); }, c.answer);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_NE(run.output.find(c.report), std::string::npos) << testing::PrintToString(run.output);
    EXPECT_EQ(run.output.find(kPush), std::string::npos);
    EXPECT_EQ(run.output.find(kPop), std::string::npos);
  }
}

TEST(TerminalSessionTest, CrashPopsTheFlagsBeforeLeavingTheScreen) {
  // Whoever starts us may hand down a mask that blocks the fault; the session
  // must still get to restore the terminal before the process dies.
  for (const bool blocked_by_parent : {false, true}) {
    SCOPED_TRACE(blocked_by_parent ? "SIGSEGV blocked by the parent" : "mask as inherited");
    const PtyRun run = RunOnPty(
        [blocked_by_parent] {
          if (blocked_by_parent) {
            sigset_t segv;
            sigemptyset(&segv);
            sigaddset(&segv, SIGSEGV);
            ::sigprocmask(SIG_BLOCK, &segv, nullptr);
          }
          TerminalSession session;
          session.Open();
          if (host::terminal::RunProbe(session, false, 10000).kitty_keyboard)
            session.EnableKittyKeys();
          session.Write("<crashing>");
          ::raise(SIGSEGV);
        },
        "\x1b[?0u\x1b[?62;c");
    EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    const std::size_t mark = run.output.find("<crashing>");
    ASSERT_NE(mark, std::string::npos) << testing::PrintToString(run.output);
    ExpectInOrder(run.output.substr(mark), {kPop, kLeaveScreen});
  }
}

// Every signal whose default ends the process is the session's while it is
// open: it ends the run through TakeSignals, the terminal still in the
// session's hands to give back.
TEST(TerminalSessionTest, EndingSignalsBecomeATerminationToAct) {
  std::vector<int> signals{SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,  SIGUSR1,   SIGUSR2,
                           SIGALRM,   SIGPIPE, SIGXCPU, SIGXFSZ,  SIGVTALRM, SIGPROF,
                           SIGSTKFLT, SIGIO,   SIGPWR,  SIGRTMIN, SIGRTMAX};
  const PtyRun run = testing_support::RunOnPty(
      [&signals] {
        TerminalSession session;
        session.Open();
        std::string seen;
        for (const int s : signals) {
          ::raise(s);
          seen += std::to_string(session.TakeSignals().terminate) + " ";
        }
        session.Close();
        session.Write("<seen " + seen + ">");
      },
      nullptr);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  std::string want = "<seen ";
  for (const int s : signals) want += std::to_string(s) + " ";
  EXPECT_NE(run.output.find(want + ">"), std::string::npos) << testing::PrintToString(run.output);
}

// Faults (and the signals that dump core like them) restore the terminal,
// then happen again with the handler that was there before.
TEST(TerminalSessionTest, FaultsRestoreTheTerminalAndStillEndTheProcess) {
  for (const int signal : {SIGSEGV, SIGILL, SIGTRAP, SIGSYS, SIGBUS, SIGFPE, SIGABRT}) {
    SCOPED_TRACE(signal);
    const PtyRun run = testing_support::RunOnPty(
        [signal] {
          TerminalSession session;
          session.Open();
          session.Write("<crashing>");
          ::raise(signal);
          session.Write("<survived>");
        },
        nullptr);
    EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    const std::size_t mark = run.output.find("<crashing>");
    ASSERT_NE(mark, std::string::npos) << testing::PrintToString(run.output);
    ExpectInOrder(run.output.substr(mark), {kLeaveScreen});
    EXPECT_EQ(run.output.find("<survived>"), std::string::npos);
  }
}

// Stopped and continued (Ctrl-Z, then fg): the terminal is taken again once,
// not once more for the SIGCONT that woke the process.
TEST(TerminalSessionTest, ResumingTakesTheTerminalOnce) {
  const PtyRun run = testing_support::RunOnPty(
      [] {
        TerminalSession session;
        session.Open();
        session.Write("<suspending>");
        session.Suspend();
        const bool resumed_again = session.TakeSignals().resumed;
        session.Write(std::string("<resumed again=") + (resumed_again ? "1" : "0") + ">");
        session.Close();
      },
      nullptr);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_NE(run.output.find("<resumed again=0>"), std::string::npos)
      << testing::PrintToString(run.output);
  EXPECT_EQ(Count(Between(run.output, "<suspending>", "<resumed"), kEnterScreen), 1u);
}

}  // namespace

namespace {

// A terminal that has stopped reading (flow control, a stuck terminal) holds
// a write no longer than a signal that ends the run: the write gives up, the
// modes are put back, and the process ends with the signal's status.
TEST(TerminalSessionTest, ASignalEndsAWriteTheTerminalDoesNotTake) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const PtyRun run = testing_support::RunOnStalledPty(
        [] {
          TerminalSession session;
          session.Open();
          session.Write("<ready>");
          session.Write(std::string(4 << 20, 'x'));  // far more than the terminal buffers
          const int terminate = session.TakeSignals().terminate;
          session.Close();
          session.Write("<closed>");
          ::_exit(terminate == 0 ? 0 : 128 + terminate);
        },
        "<ready>", signal);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + signal);
    EXPECT_TRUE(run.cooked_after) << "the terminal's modes were not put back";
  }
}

// The far end of a terminal that is not the controlling one closes: no
// SIGHUP comes, but the input ends, and from then on nothing is written.
TEST(TerminalSessionTest, ATerminalGoneEndsTheInput) {
  const PtyRun run = testing_support::RunOnClosingPty(
      [] {
        TerminalSession session;
        session.Open();
        session.Write("<ready>");
        std::array<std::uint8_t, 64> buffer{};
        for (int i = 0; i < 100 && !session.HungUp(); ++i) session.Read(buffer, 10000);
        session.Write("<after>");
        session.Close();
        ::_exit(session.HungUp() ? 3 : 4);
      },
      "<ready>");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 3) << "the session kept reading a terminal gone";
}

}  // namespace
