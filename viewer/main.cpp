// kelvix: the text-art viewer, on the display the command line picks.
#include "host/cli.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  return host::RunProgram(
      argc, argv, {"kelvix", "lists the ANSI and ASCII art in the current directory and shows it"},
      viewer::RunViewer);
}
