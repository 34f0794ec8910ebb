// The command line both programs share, and the run from start to exit status.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/run.h"

namespace host {

// An exit status as --help lists it.
struct ExitStatus {
  int code = 0;
  std::string_view meaning;
};

struct ProgramInfo {
  std::string_view name;             // "kelvix"
  std::string_view summary;          // one line for --help
  std::string_view keys;             // --help's lines on the program's keys, each ending in '\n'
  std::vector<ExitStatus> statuses;  // the program's own
};

enum class DisplayKind { kDefault, kTerminal, kWindow, kHeadless };

struct Options {
  DisplayKind display = DisplayKind::kDefault;
  std::optional<std::string> keys;
  std::optional<std::string> frames_path;
  std::optional<std::string> record_path;  // ends in .png
  std::optional<std::string> pixels;       // the terminal's way with mode 13h, checked
  bool help = false;
  bool version = false;
};

// On error, names the bad token in error (or the option that lacks its value).
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, std::string& error);

// The --help text: usage, the program's keys, the options, exit statuses.
std::string Help(const ProgramInfo& info);

// Parses the command line, runs the program on a fresh machine in the current
// directory on the chosen display, and returns the exit status.
int RunProgram(int argc, char** argv, const ProgramInfo& info, const pc::Program& program);

}  // namespace host
