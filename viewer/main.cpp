// kelvix: the text-art viewer, on the display the command line picks.
#include <string>

#include "host/cli.h"
#include "kit/console.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  const std::string out_of_memory =
      "out of memory: run-time error " + std::to_string(kit::kOutOfMemoryCode);
  // Hands host::RunProgram the command line, the program's name, a one-line description, the key
  // help and the exit codes the viewer can end with (0 from Escape in the list, the out-of-memory
  // code), with viewer::RunViewer as the program run.
  return host::RunProgram(
      argc, argv,
      {"kelvix",
       "lists the ANSI and ASCII art in the current directory and shows it",
       "  file list   Up/Down move the bar, Enter shows the file, F1 the help screen,\n"
       "              Esc quits (after the closing effect)\n"
       "  viewing     Up/Down scroll a row, PgUp/PgDn 23 rows, Esc back to the list\n"
       "  help        any key back to the list\n"
       "  Ctrl-C      ignored, as it was on DOS\n",
       {{0, "the program ended (Esc in the file list)"}, {kit::kOutOfMemoryCode, out_of_memory}}},
      viewer::RunViewer);
}
