// kelvix and brevan in a web page: the page (page.js) calls kb_run for each
// run, with the program, the folder it runs in and a key script, if any.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "host/display.h"
#include "host/exit_status.h"
#include "host/key_script.h"
#include "host/web/display.h"
#include "host/web/page.h"
#include "pc/machine.h"
#include "show/show.h"
#include "viewer/viewer.h"

namespace {

// Where a script's snapshots go (its relative paths start here), for the
// page to offer.
constexpr const char* kSnapshotFolder = "/snapshots";

// The script, or nothing and the reason the page shows.
std::optional<host::KeyScript> ScriptFor(std::string_view text, std::string& error) {
  auto script = host::ParseKeyScript(text, error);
  if (!script) return std::nullopt;
  for (const host::ScriptEvent& event : script->events) {
    if (event.kind == host::ScriptEvent::Kind::kRecord) {
      error = "recordings (rec:) are not made in the web page";
      return std::nullopt;
    }
  }
  return script;
}

}  // namespace

// Runs program ("kelvix" or "brevan") on a fresh machine whose current
// directory is folder; returns the exit status as the command line would.
extern "C" EMSCRIPTEN_KEEPALIVE int kb_run(const char* program, const char* folder,
                                           const char* script_text) {
  std::string error;
  const auto script = ScriptFor(script_text, error);
  if (!script) {
    host::web::page::SayEnded("", error);
    return host::kUsageError;
  }
  ::mkdir(kSnapshotFolder, 0755);
  ::chdir(kSnapshotFolder);

  pc::MachineOptions options;
  options.current_directory = folder;
  pc::Machine machine(options);
  const auto display = host::web::MakeDisplay(*script);
  const pc::Program run = std::string_view(program) == "brevan" ? pc::Program(show::RunShow)
                                                                : pc::Program(viewer::RunViewer);
  const int code = host::RunOnDisplay(machine, *display, run);
  host::web::page::SayEnded(machine.ConsoleOutput(), display->Problem());
  return code;
}
