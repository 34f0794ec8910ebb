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

}  // namespace testing_support
