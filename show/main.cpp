// brevan: the advertisement show, on the display the command line picks.
#include "host/cli.h"
#include "show/show.h"

int main(int argc, char** argv) {
  return host::RunProgram(
      argc, argv,
      {"brevan", "fades in the night shift's advertisement, then its end screen",
       "  picture     once it is fully up, any key fades it out and leaves the end\n"
       "              screen for the prompt\n"
       "  Ctrl-C      ends the show once the picture is up (exit 255)\n",
       "  0      the show ended\n"
       "  255    ended by Ctrl-C\n"},
      show::RunShow);
}
