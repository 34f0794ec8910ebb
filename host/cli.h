// The command line both programs share, and the run from start to exit status.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/run.h"

namespace host {

struct ProgramInfo {
  std::string_view name;     // "kelvix"
  std::string_view summary;  // one line for --help
};

enum class DisplayKind { kDefault, kTerminal, kWindow, kHeadless };

struct Options {
  DisplayKind display = DisplayKind::kDefault;
  std::optional<std::string> keys;
  std::optional<std::string> frames_path;
  bool help = false;
  bool version = false;
};

// On error, names the bad token in error.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, std::string& error);

// Parses the command line, runs the program on a fresh machine in the current
// directory on the chosen display, and returns the exit status.
int RunProgram(int argc, char** argv, const ProgramInfo& info, const pc::Program& program);

}  // namespace host
