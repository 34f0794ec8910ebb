// kelvix: the text-art viewer, on the display the command line picks.
#include "host/cli.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  return host::RunProgram(
      argc, argv,
      {"kelvix", "lists the ANSI and ASCII art in the current directory and shows it",
       "  file list   Up/Down move the bar, Enter shows the file, F1 the help screen,\n"
       "              Esc quits (after the closing effect)\n"
       "  viewing     Up/Down scroll a row, PgUp/PgDn 23 rows, Esc back to the list\n"
       "  help        any key back to the list\n"
       "  Ctrl-C      ignored, as it was on DOS\n",
       "  0      the program ended (Esc in the file list)\n"
       "  203    out of memory: run-time error 203\n"},
      viewer::RunViewer);
}
