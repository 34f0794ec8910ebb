// brevan: the advertisement show, on the display the command line picks.
#include "host/cli.h"
#include "show/show.h"

int main(int argc, char** argv) {
  return host::RunProgram(
      argc, argv, {"brevan", "fades in the night shift's advertisement, then its end screen"},
      show::RunShow);
}
