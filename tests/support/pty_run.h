// A child process on a pseudo-terminal whose far end the test plays.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace testing_support {

struct PtyRun {
  std::string output;  // everything the child sent to the terminal
  int status = 0;      // as waitpid reports it; never lost, whenever the child ends
  bool finished = false;
  // The terminal's modes when the child had ended: echo and line editing on.
  bool cooked_after = false;
};

struct PtySize {
  int columns = 80;
  int rows = 25;
};

// Called with all output so far each time more arrives; what it returns is
// typed into the terminal.
using PtyResponder = std::function<std::string(std::string_view output)>;

// Runs child in a forked process whose standard streams are a pseudo-terminal,
// and reads its output until it ends and the terminal closes. A child that
// stops (Ctrl-Z) is continued, as a shell's fg would. Only a child still alive
// after a minute is killed, so a broken build cannot hang the suite; that run
// fails the calling test.
PtyRun RunOnPty(const std::function<void()>& child, const PtyResponder& respond, PtySize size = {});

// A responder that types answer once, after the output first holds request.
PtyResponder AnswerOnce(std::string request, std::string answer);

// Runs child on a pseudo-terminal whose far end stops reading once the output
// holds mark and at least at_least bytes: once the child has filled what the
// terminal buffers (its output stays as it is for a while), it is sent
// signal_number, and the far end reads again only after the child has
// ended. Killed after a minute, as above.
PtyRun RunOnStalledPty(const std::function<void()>& child, std::string_view mark, int signal_number,
                       PtySize size = {}, std::size_t at_least = 0);

// Runs child on a pseudo-terminal that is not its controlling terminal (as
// one another program opened for it), whose far end closes once the output
// holds mark: the child's terminal goes away without a signal. The output
// is what came before the close.
PtyRun RunOnClosingPty(const std::function<void()>& child, std::string_view mark,
                       PtySize size = {});

}  // namespace testing_support
