// Prints how long the start-up probe takes in the terminal it runs in, and
// what the terminal answered. A figure, not a test: run it in the terminal to
// be measured (tests/terminal/tmux_run.sh probe runs it in tmux).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/terminal/colour.h"
#include "host/terminal/probe.h"
#include "host/terminal/session.h"

int main() {
  std::string error;
  if (!host::terminal::TerminalSession::Usable(error)) {
    std::fprintf(stderr, "probe_figure: %s\n", error.c_str());
    return 1;
  }
  const bool ask_colour =
      host::terminal::DetectColourDepth(std::getenv("COLORTERM"), std::getenv("TERM")) !=
      host::terminal::ColourDepth::kTrueColour;
  host::terminal::ProbeResult probe;
  char line[160];
  {
    host::terminal::TerminalSession session;
    session.Open();
    probe = host::terminal::RunProbe(session, ask_colour, 500);
    std::snprintf(line, sizeof line, "probe: answered=%d rgb=%d kitty=%d typed=%zu, %.2f ms",
                  probe.answered, probe.true_colour, probe.kitty_keyboard, probe.typed.size(),
                  probe.elapsed_ms);
    // Shown on the alternate screen, where nothing has been drawn since the
    // probe, until a key: anything else there is the terminal showing a reply.
    session.Write(std::string("\r\n") + line + "\r\n");
    std::array<std::uint8_t, 64> key{};
    for (int waited_s = 0; waited_s < 60 && probe.typed.empty(); ++waited_s) {
      if (session.Read(key, 1000) > 0) break;
    }
  }
  std::printf("%s\n", line);
  return 0;
}
