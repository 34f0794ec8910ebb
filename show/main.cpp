// brevan: the advertisement show, on the display the command line picks.
#include <string>

#include "host/cli.h"
#include "kit/console.h"
#include "show/show.h"

// Parsing the command line, picking the display and mapping the exit statuses are left to
// RunProgram; this file only describes the program and names RunShow as the thing to run.
int main(int argc, char** argv) {
  // The Ctrl-C status is spliced in from kit::kBreakExitCode, so the help text stays in step with
  // the code that actually exits.
  const std::string keys =
      "  picture     once it is fully up, any key fades it out and leaves the end\n"
      "              screen for the prompt\n"
      "  Ctrl-C      ends the show once the picture is up (exit " +
      std::to_string(kit::kBreakExitCode) + ")\n";
  // The fields are the program's name, its one-line summary, the key lines and the program's own
  // exit statuses with their meanings.
  return host::RunProgram(argc, argv,
                          {"brevan",
                           "fades in the night shift's advertisement, then its end screen",
                           keys,
                           {{0, "the show ended"}, {kit::kBreakExitCode, "ended by Ctrl-C"}}},
                          show::RunShow);
}
