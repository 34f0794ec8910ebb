// Both programs on the terminal display of a pseudo-terminal whose far end
// misbehaves: it stops reading while the show pours out its picture, or it
// goes away without a signal. Each run must end, with the status it says.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/display.h"
#include "host/terminal/display.h"
#include "pc/machine.h"
#include "show/show.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_run.h"
#include "viewer/viewer.h"

namespace {

using testing_support::PtyRun;

// The program on the display of its standard streams, as the command line
// runs it; the process ends with the run's status.
std::function<void()> RunProgram(const pc::Program& program) {
  return [program] {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::string error;
    auto display =
        host::terminal::MakeDisplay({}, nullptr, host::terminal::PixelRequest::kSymbols, error);
    if (!display) ::_exit(99);
    testing_support::TempDir dir;
    pc::Machine machine(pc::MachineOptions{.current_directory = dir.path()});
    ::_exit(host::RunOnDisplay(machine, *display, program));
  };
}

// The show's fade redraws a large terminal's picture every frame, far more
// than a terminal buffers: once it stops reading during the fade (past the
// first 200 KB), the display waits on it.
TEST(TerminalDisplayPtyTest, ASignalEndsTheRunWhileTheTerminalDoesNotRead) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const PtyRun run = testing_support::RunOnStalledPty(RunProgram(show::RunShow), "\x1b[?2026h",
                                                        signal, {200, 60}, 200'000);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + signal);
    EXPECT_TRUE(run.cooked_after) << "the terminal's modes were not put back";
  }
}

// The far end closes (a terminal window closed on a program it did not
// start as its session's): the run ends as a hangup, waiting or drawing.
TEST(TerminalDisplayPtyTest, ATerminalGoneEndsTheRunAsAHangup) {
  struct Case {
    const char* name;
    pc::Program program;
    const char* mark;
  };
  const Case cases[] = {
      {"kelvix waiting in its list", viewer::RunViewer, "KELViX"},
      {"brevan fading in", show::RunShow, "\x1b[?2026h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PtyRun run = testing_support::RunOnClosingPty(RunProgram(c.program), c.mark);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGHUP);
  }
}

}  // namespace
