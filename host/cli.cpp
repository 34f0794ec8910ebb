#include "host/cli.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "host/frame_log.h"
#include "host/headless.h"
#include "host/terminal/display.h"
#include "host/window/display.h"

namespace host {

std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Options taking a value accept "--opt value" and "--opt=value".
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (arg == name && i + 1 < args.size()) return std::string(args[++i]);
      if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
      }
      return std::nullopt;
    };
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (const auto display = value("--display")) {
      if (*display == "terminal")
        options.display = DisplayKind::kTerminal;
      else if (*display == "window")
        options.display = DisplayKind::kWindow;
      else if (*display == "headless")
        options.display = DisplayKind::kHeadless;
      else {
        error = "unknown display '" + *display + "' (terminal, window or headless)";
        return std::nullopt;
      }
    } else if (const auto keys = value("--keys")) {
      options.keys = *keys;
    } else if (const auto frames = value("--frames")) {
      options.frames_path = *frames;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  return options;
}

int RunProgram(int argc, char** argv, const ProgramInfo& info, const pc::Program& program) {
  const std::string name(info.name);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    std::cerr << name << ": " << error << "; try --help\n";
    return kUsageError;
  }
  if (options->help) {
    std::cout
        << "usage: " << name
        << " [--display=terminal|window|headless] [--keys SCRIPT] [--frames FILE]\n"
        << info.summary << "\n"
        << "  --display   where to show the PC: the terminal (default), a window, or\n"
        << "              headless (no output, virtual time, keys from --keys)\n"
        << "              window: Alt+Enter full screen; closing it ends the run, status 129\n"
        << "  --keys      key script: key names (Up Down Left Right PgUp PgDn Home End\n"
        << "              Ins Del F1..F12 Enter Esc Space Tab Backspace Ctrl-Break or one\n"
        << "              character), each typed then 100 ms, wait:MS,\n"
        << "              snap:PATH(.bin .txt .json .png)\n"
        << "  --frames    write a JSON line for every frame shown that changed\n";
    return 0;
  }
  if (options->version) {
    std::cout << name << " " << KB_VERSION << "\n";
    return 0;
  }

  KeyScript script;
  if (options->keys) {
    const auto parsed = ParseKeyScript(*options->keys, error);
    if (!parsed) {
      std::cerr << name << ": " << error << "\n";
      return kUsageError;
    }
    script = *parsed;
  }
  std::ofstream frames_file;
  std::unique_ptr<FrameLog> frame_log;
  if (options->frames_path) {
    frames_file.open(*options->frames_path, std::ios::trunc);
    if (!frames_file) {
      std::cerr << name << ": cannot write the frame log " << *options->frames_path << "\n";
      return kUsageError;
    }
    frame_log = std::make_unique<FrameLog>(frames_file, *options->frames_path);
  }

  DisplayKind kind = options->display;
  if (kind == DisplayKind::kDefault) kind = DisplayKind::kTerminal;
  std::unique_ptr<Display> display;
  if (kind == DisplayKind::kHeadless) {
    display = std::make_unique<HeadlessDisplay>(std::move(script), frame_log.get());
  } else if (kind == DisplayKind::kWindow) {
    display = window::MakeDisplay(std::move(script), frame_log.get(), name, error);
    if (!display) {
      std::cerr << name << ": " << error << "\n";
      return kUsageError;
    }
  } else {
    if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) {
      std::cerr << name << ": standard input and output must be a terminal; "
                << "for scripted runs use --display=headless\n";
      return kUsageError;
    }
    display = terminal::MakeDisplay(std::move(script), frame_log.get(), error);
    if (!display) {
      std::cerr << name << ": " << error << "\n";
      return kUsageError;
    }
  }

  pc::Machine machine;
  const int code = RunOnDisplay(machine, *display, program);
  std::cout << machine.ConsoleOutput() << std::flush;
  if (!display->Problem().empty()) std::cerr << name << ": " << display->Problem() << "\n";
  return code;
}

}  // namespace host
