/*
 * RunProgram passes the arguments after the program's name to Run. Run parses them with
 * ParseOptions, answers --help or --version on standard output, reads the key script and opens the
 * frame log. It then makes the display the options choose and, if asked, starts a recording,
 * before running the program on a fresh pc::Machine and printing the machine's console output.
 * Every failure along the way becomes one line on standard error through Say and maps to an exit
 * status: kUsageError, kCannotWrite, or kOutOfMemory when RunProgram catches bad_alloc. Help lays
 * out the usage text and the exit-status table, with StatusLine formatting each row.
 */
#include "host/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "host/frame_log.h"
#include "host/headless.h"
#include "host/printable.h"
#include "host/terminal/display.h"
#include "host/terminal/pixel_protocol.h"
#include "host/terminal/terminal_type.h"
#include "host/window/display.h"

namespace host {

// The first bad argument ends parsing with error set. An option given twice keeps its last value.
// A value may be empty, as in --keys=, and is accepted here.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Options taking a value accept "--opt value" and "--opt=value".
    bool missing = false;
    // This matches only the exact name or the name followed by '=', so --displayx is not
    // --display. For the exact name, the next argument is consumed through ++i, so the loop skips
    // it; if there is no next argument, missing is set instead.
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
      // This rejects a name with no stem: ".png" and "dir/.png" fail, while "a.png" passes. The
      // test is case-sensitive, so "A.PNG" fails too.
      if (!record->ends_with(".png") || record->size() == 4 || record->ends_with("/.png")) {
        error = "--record needs a file name ending in .png, not '" + *record + "'";
        return std::nullopt;
      }
      options.record_path = *record;
    } else if (missing) {
      return needs_value();
    } else if (const auto pixels = value("--pixels")) {
      // The value is checked here but kept as text; MakeChosenDisplay parses it again.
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
  // The status fills the line up to column 9, with at least one space after it. "  74" is padded
  // to 9 characters, while a status of 8 or more characters gets a single space.
  text.resize(std::max(text.size() + 1, kMeaningColumn), ' ');
  std::size_t line_start = 0;
  bool first_word = true;
  for (std::size_t at = 0; at < meaning.size();) {
    const std::size_t end = std::min(meaning.find(' ', at), meaning.size());
    const std::string_view word = meaning.substr(at, end - at);
    // text.size() - line_start is the length of the current line. With 75 there, a 4-letter word
    // would end at 80, so it goes to a new line indented to the meaning column. The first word is
    // always placed, and a word longer than the room is never split.
    if (!first_word && text.size() - line_start + 1 + word.size() > kWidth) {
      // line_start points past the newline about to be added.
      line_start = text.size() + 1;
      text += '\n';
      text.append(kMeaningColumn, ' ');
    } else if (!first_word) {
      text += ' ';
    }
    text += word;
    first_word = false;
    // After the last word, end is meaning.size(), so at passes the end and the loop stops. Two
    // spaces in a row give an empty word.
    at = end + 1;
  }
  return text + "\n";
}

std::string StatusLine(int status, std::string_view meaning) {
  return StatusLine(std::to_string(status), meaning);
}

}  // namespace

// --help tells of both on one line.
static_assert(kWindowClosed == EndedBySignal(SIGHUP));

std::string Help(const ProgramInfo& info) {
  std::string help = "usage: " + std::string(info.name) +
                     " [--display=terminal|window|headless] [--keys SCRIPT|@FILE]\n"
                     "       [--frames FILE] [--record FILE.png]\n"
                     "       [--pixels=auto|symbols|sixel|kitty|iterm2]\n";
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
      "              recording, rec:stop ends it; --keys @FILE reads it from FILE.\n"
      "              A key whose effect lasts longer than 100 ms (kelvix's PgUp\n"
      "              and PgDn scroll for 230 ms) needs a wait:MS before a\n"
      "              snapshot of its result\n"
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
      "In a locale that is not UTF-8 the art is drawn with ASCII stand-ins\n"
      "(LANG=C.UTF-8 shows it as drawn).\n"
      "\nexit status:\n";
  // The program's own statuses from info come first, then the ones every program shares.
  for (const ExitStatus& status : info.statuses) help += StatusLine(status.code, status.meaning);
  help += StatusLine(kUsageError,
                     "bad command line (an unknown option, a key script that cannot be read "
                     "or parsed), or no terminal that can show the program");
  help += StatusLine(kOutOfMemory, "the host ran out of memory (one line says so)");
  help += StatusLine(kCannotWrite,
                     "a snapshot, a recording, the frame log or the help could not be written "
                     "(one line says which and why)");
  help += StatusLine(kScriptRanOut, "the key script ran out while the program waited for a key");
  help += StatusLine(kWindowClosed, "the window was closed, or SIGHUP (the terminal hung up)");
  help += StatusLine(kEscapeHatch, "Ctrl-C three times, or SIGINT");
  const auto signal = [](int number, std::string_view name) {
    return std::to_string(EndedBySignal(number)) + " " + std::string(name);
  };
  // EndedBySignal(0) followed by +n stands for the whole range, with the values for SIGQUIT and
  // SIGTERM worked out as examples.
  help += StatusLine(std::to_string(EndedBySignal(0)) + "+n",
                     "ended by signal n (" + signal(SIGQUIT, "SIGQUIT") + ", " +
                         signal(SIGTERM, "SIGTERM") + ", ...)");
  return help;
}

namespace {

// Through stdio, not iostreams: their set-up at start alone costs a run half
// a megabyte of memory.
void Print(std::FILE* to, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), to);
  // The flush sends the text out at once, before the run goes on; write errors are not checked
  // here.
  std::fflush(to);
}

// One line on standard error, anything quoted in it made printable.
void Say(std::string_view name, std::string_view message) {
  // Only the message is made printable; the name is written as given.
  Print(stderr, {name, ": ", Printable(message), "\n"});
}

// The help or version text on standard output; false, having said why, when
// it cannot be written (a full disk, a closed stream).
bool WriteOut(std::string_view name, std::string_view what, const std::string& text) {
  errno = 0;
  // errno was cleared first, so strerror names this write's failure. fflush runs even after a
  // short write, and ferror catches an error the stream met earlier.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return true;
  Say(name, "cannot write the " + std::string(what) + ": " +
                (errno != 0 ? std::strerror(errno) : "a write failed"));
  return false;
}

// The display the options choose; nothing, having said why, when it cannot be had.
std::unique_ptr<Display> MakeChosenDisplay(std::string_view name, const Options& options,
                                           DisplayKind kind, KeyScript script,
                                           FrameLog* frame_log) {
  std::string error;
  std::unique_ptr<Display> display;
  if (kind == DisplayKind::kHeadless) {
    display = std::make_unique<HeadlessDisplay>(std::move(script), frame_log);
  } else if (kind == DisplayKind::kWindow) {
    display = window::MakeDisplay(std::move(script), frame_log, std::string(name), error);
  } else if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) {
    error =
        "standard input and output must be a terminal; for scripted runs use --display=headless";
  } else {
    // This is left empty when --pixels is not given, so terminal::MakeDisplay makes the choice.
    std::optional<terminal::PixelRequest> pixels;
    if (options.pixels) pixels = terminal::ParsePixelRequest(*options.pixels);
    display = terminal::MakeDisplay(std::move(script), frame_log, pixels, error);
  }
  // Window and terminal set error when they make nothing, and the refusal above sets it too.
  if (!display) Say(name, error);
  return display;
}

int Run(const std::vector<std::string_view>& args, const ProgramInfo& info,
        const pc::Program& program) {
  const std::string_view name = info.name;
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    Say(name, error + "; try --help");
    return kUsageError;
  }
  // Help and version come before the key script and frame log are read, so --help answers even
  // with a bad --keys. --help wins over --version.
  if (options->help) return WriteOut(name, "help", Help(info)) ? 0 : kCannotWrite;
  if (options->version) {
    return WriteOut(name, "version", std::string(name) + " " + KB_VERSION + "\n") ? 0
                                                                                  : kCannotWrite;
  }

  KeyScript script;
  if (options->keys) {
    const auto parsed = ParseKeyScriptOption(*options->keys, error);
    if (!parsed) {
      Say(name, error);
      return kUsageError;
    }
    script = *parsed;
  }
  // frame_log is declared before display so it is destroyed after it, since the display keeps only
  // frame_log.get().
  std::unique_ptr<FrameLog> frame_log;
  if (options->frames_path) {
    frame_log = FrameLog::Open(*options->frames_path, error);
    if (!frame_log) {
      Say(name, error);
      return kCannotWrite;
    }
  }

  // No --display means the terminal.
  const DisplayKind kind =
      options->display == DisplayKind::kDefault ? DisplayKind::kTerminal : options->display;
  const std::unique_ptr<Display> display =
      MakeChosenDisplay(name, *options, kind, std::move(script), frame_log.get());
  if (!display) return kUsageError;
  // The recording starts before the machine runs, so it covers the run from its first frame.
  if (options->record_path) display->RecordWholeRun(*options->record_path);

  pc::Machine machine;
  const int code = RunOnDisplay(machine, *display, program);
  // machine.ConsoleOutput() goes to standard output after the run; then any problem the display
  // reports goes to standard error.
  Print(stdout, {machine.ConsoleOutput()});
  if (!display->Problem().empty()) Say(name, display->Problem());
  // Only the terminal display leads to the locale notice.
  if (kind == DisplayKind::kTerminal && !terminal::LocaleIsUtf8()) {
    Say(name,
        "the art was drawn with ASCII stand-ins, as the locale is not UTF-8; "
        "a UTF-8 locale (LANG=C.UTF-8) shows it as drawn");
  }
  return code;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info, const pc::Program& program) {
  // Only bad_alloc is caught; other exceptions leave RunProgram.
  try {
    // argv + 1 skips the program's name, so with argc 1 the list is empty.
    return Run(std::vector<std::string_view>(argv + 1, argv + argc), info, program);
  } catch (const std::bad_alloc&) {
    // Setting up or ending the run; the run itself says it through its display.
    Say(info.name, kOutOfMemoryMessage);
    return kOutOfMemory;
  }
}

}  // namespace host
