#include "host/cli.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>

#include "host/frame_log.h"
#include "host/headless.h"
#include "host/terminal/display.h"
#include "host/terminal/pixel_protocol.h"
#include "host/window/display.h"

namespace host {

std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Options taking a value accept "--opt value" and "--opt=value".
    bool missing = false;
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (arg == name) {
        if (i + 1 < args.size()) return std::string(args[++i]);
        missing = true;
        return std::nullopt;
      }
      if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
      }
      return std::nullopt;
    };
    const auto needs_value = [&] {
      error = std::string(arg) + " needs a value";
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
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
    } else if (missing) {
      return needs_value();
    } else if (const auto keys = value("--keys")) {
      options.keys = *keys;
    } else if (const auto frames = value("--frames")) {
      options.frames_path = *frames;
    } else if (missing) {
      return needs_value();
    } else if (const auto record = value("--record")) {
      if (!record->ends_with(".png") || record->size() == 4 || record->ends_with("/.png")) {
        error = "--record needs a file name ending in .png, not '" + *record + "'";
        return std::nullopt;
      }
      options.record_path = *record;
    } else if (missing) {
      return needs_value();
    } else if (const auto pixels = value("--pixels")) {
      if (!terminal::ParsePixelRequest(*pixels)) {
        error = "unknown --pixels '" + *pixels + "' (auto, symbols, sixel, kitty or iterm2)";
        return std::nullopt;
      }
      options.pixels = *pixels;
    } else if (missing) {
      return needs_value();
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  return options;
}

namespace {

// "  74     meaning\n": the status in a column of its own, the meaning
// wrapped within 79 columns under itself.
std::string StatusLine(std::string_view status, std::string_view meaning) {
  constexpr std::size_t kMeaningColumn = 9;
  constexpr std::size_t kWidth = 79;
  std::string text = "  " + std::string(status);
  text.resize(std::max(text.size() + 1, kMeaningColumn), ' ');
  std::size_t line_start = 0;
  bool first_word = true;
  for (std::size_t at = 0; at < meaning.size();) {
    const std::size_t end = std::min(meaning.find(' ', at), meaning.size());
    const std::string_view word = meaning.substr(at, end - at);
    if (!first_word && text.size() - line_start + 1 + word.size() > kWidth) {
      line_start = text.size() + 1;
      text += "\n" + std::string(kMeaningColumn, ' ');
    } else if (!first_word) {
      text += ' ';
    }
    text += word;
    first_word = false;
    at = end + 1;
  }
  return text + "\n";
}

std::string StatusLine(int status, std::string_view meaning) {
  return StatusLine(std::to_string(status), meaning);
}

}  // namespace

std::string Help(const ProgramInfo& info) {
  std::string help = "usage: " + std::string(info.name) +
                     " [--display=terminal|window|headless] [--keys SCRIPT] [--frames FILE]\n"
                     "       [--record FILE.png] [--pixels=auto|symbols|sixel|kitty|iterm2]\n";
  help += std::string(info.summary) + "\n\nkeys:\n" + std::string(info.keys);
  help += "  Ctrl-C x3   Ctrl-C three times within 2 s ends the run at once (exit " +
          std::to_string(kEscapeHatch) + ")\n";
  help +=
      "  Ctrl-Z      suspends; fg resumes\n"
      "\noptions:\n"
      "  --display   where to show the PC: the terminal (default), a window, or\n"
      "              headless (no output, virtual time, keys from --keys)\n"
      "              window: Alt+Enter full screen; closing it ends the run; the\n"
      "              program's last page stays up until a key or a close\n"
      "  --keys      key script: key names (Up Down Left Right PgUp PgDn Home End\n"
      "              Ins Del F1..F12 Enter Esc Space Tab Backspace Ctrl-Break or one\n"
      "              character), each typed then 100 ms, wait:MS,\n"
      "              snap:PATH(.bin .txt .json .png), rec:PATH.png starts a\n"
      "              recording, rec:stop ends it\n"
      "  --frames    write a JSON line for every frame shown that changed or beeped\n"
      "              (\"beep\": n, the PC's beeps since the frame before)\n"
      "  --record    record the whole run as an animated PNG: every frame the VGA\n"
      "              showed that changed, held for its time, both modes on one\n"
      "              720x540 (4:3) canvas: text dot for dot across and each\n"
      "              scan line 1 or 2 rows down, 320x200 each pixel 2-3 dots\n"
      "              wide and high; no dot is blended, so edges stay hard\n"
      "  --pixels    how the terminal shows 320x200 graphics: auto (the default: real\n"
      "              pixels where the terminal answers that it has kitty graphics or\n"
      "              sixel, or is iTerm2; block symbols elsewhere, and inside tmux or\n"
      "              screen), symbols, or one protocol forced: sixel, kitty, iterm2\n"
      "              (inside tmux it is passed through: set allow-passthrough on).\n"
      "              The environment variable KB_PIXELS takes the same values\n"
      "  -h, --help  this text      --version  the version\n"
      "\nterminal: 80x25 or larger shows the whole page, centred; at 80x24 the page's\n"
      "25th row (used only by a viewed file's bottom row) is out of view. A smaller\n"
      "terminal shows a notice and the program gets no keys until it is larger.\n"
      "\nexit status:\n";
  for (const ExitStatus& status : info.statuses) help += StatusLine(status.code, status.meaning);
  help += StatusLine(kUsageError, "bad command line, or no terminal that can show the program");
  help += StatusLine(
      kCannotWrite,
      "a snapshot, a recording or the frame log could not be written (one line says which)");
  help += StatusLine(kScriptRanOut, "the key script ran out while the program waited for a key");
  help += StatusLine(kWindowClosed, "the window was closed");
  help += StatusLine(kEscapeHatch, "Ctrl-C three times, or SIGINT");
  const auto signal = [](int number, std::string_view name) {
    return std::to_string(EndedBySignal(number)) + " " + std::string(name);
  };
  help += StatusLine(std::to_string(EndedBySignal(0)) + "+n",
                     "ended by signal n (" + signal(SIGHUP, "SIGHUP") + ", " +
                         signal(SIGQUIT, "SIGQUIT") + ", " + signal(SIGTERM, "SIGTERM") + ", ...)");
  return help;
}

namespace {

// Through stdio, not iostreams: their set-up at start alone costs a run half
// a megabyte of memory.
void Print(std::FILE* to, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), to);
  std::fflush(to);
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info, const pc::Program& program) {
  const std::string name(info.name);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    Print(stderr, {name, ": ", error, "; try --help\n"});
    return kUsageError;
  }
  if (options->help) {
    Print(stdout, {Help(info)});
    return 0;
  }
  if (options->version) {
    Print(stdout, {name, " ", KB_VERSION, "\n"});
    return 0;
  }

  KeyScript script;
  if (options->keys) {
    const auto parsed = ParseKeyScript(*options->keys, error);
    if (!parsed) {
      Print(stderr, {name, ": ", error, "\n"});
      return kUsageError;
    }
    script = *parsed;
  }
  // A stream is made only for a frame log: setting up any stream costs a run
  // half a megabyte.
  std::unique_ptr<std::ofstream> frames_file;
  std::unique_ptr<FrameLog> frame_log;
  if (options->frames_path) {
    frames_file = std::make_unique<std::ofstream>(*options->frames_path, std::ios::trunc);
    if (!*frames_file) {
      Print(stderr, {name, ": cannot write the frame log ", *options->frames_path, "\n"});
      return kUsageError;
    }
    frame_log = std::make_unique<FrameLog>(*frames_file, *options->frames_path);
  }

  DisplayKind kind = options->display;
  if (kind == DisplayKind::kDefault) kind = DisplayKind::kTerminal;
  std::unique_ptr<Display> display;
  if (kind == DisplayKind::kHeadless) {
    display = std::make_unique<HeadlessDisplay>(std::move(script), frame_log.get());
  } else if (kind == DisplayKind::kWindow) {
    display = window::MakeDisplay(std::move(script), frame_log.get(), name, error);
    if (!display) {
      Print(stderr, {name, ": ", error, "\n"});
      return kUsageError;
    }
  } else {
    if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) {
      Print(stderr, {name, ": standard input and output must be a terminal; ",
                     "for scripted runs use --display=headless\n"});
      return kUsageError;
    }
    std::optional<terminal::PixelRequest> pixels;
    if (options->pixels) pixels = terminal::ParsePixelRequest(*options->pixels);
    display = terminal::MakeDisplay(std::move(script), frame_log.get(), pixels, error);
    if (!display) {
      Print(stderr, {name, ": ", error, "\n"});
      return kUsageError;
    }
  }
  if (options->record_path) display->RecordWholeRun(*options->record_path);

  pc::Machine machine;
  const int code = RunOnDisplay(machine, *display, program);
  Print(stdout, {machine.ConsoleOutput()});
  if (!display->Problem().empty()) Print(stderr, {name, ": ", display->Problem(), "\n"});
  return code;
}

}  // namespace host
