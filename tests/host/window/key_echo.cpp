// window_key_echo: reads BIOS key words until 'q' and prints each as four hex
// digits on a line at exit; run with --display=window, it shows what the
// window made of the keys a person typed (int 16h fn 10h returns every word
// as the keyboard gave it, F11 too). Each word also goes to standard error as
// it is read, so a test can wait for one. With KB_ECHO_BUSY set it never
// reads a key and never waits for one: "timer" polls the timer for ever,
// "dos" lists the current directory for ever (DOS calls that take no machine
// time, so no frame edge ever comes). With KB_ECHO_BEEP set it sounds the
// BIOS's bell once before it reads a key.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/cli.h"
#include "pc/machine.h"
#include "pc/run.h"

namespace {

void EchoKeyWords(pc::Machine& machine) {
  constexpr std::uint16_t kQuit = 0x1071;  // 'q'
  if (std::getenv("KB_ECHO_BEEP") != nullptr) machine.bios_video.Beep();
  while (true) {
    const std::uint16_t word = machine.ReadEnhancedKey();
    char line[8];
    std::snprintf(line, sizeof line, "%04X\n", word);
    for (const char* c = line; *c != '\0'; ++c) machine.ConsoleOut(static_cast<std::uint8_t>(*c));
    std::fputs(line, stderr);
    std::fflush(stderr);
    if (word == kQuit) machine.Exit(0);
  }
}

void PollForEver(pc::Machine& machine) {
  while (true) machine.ReadTickCount();
}

void ListForEver(pc::Machine& machine) {
  while (true) {
    for (auto found = machine.dos_files.FindFirst("*.*", 0x20); found;
         found = machine.dos_files.FindNext()) {
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* busy = std::getenv("KB_ECHO_BUSY");
  const pc::Program program = busy == nullptr                   ? EchoKeyWords
                              : std::string_view(busy) == "dos" ? ListForEver
                                                                : PollForEver;
  const host::ProgramInfo info{.name = "window_key_echo",
                               .summary = "prints the key words it reads",
                               .keys = "",
                               .statuses = {}};
  return host::RunProgram(argc, argv, info, program);
}
