/*
 * Runs external programs as child processes through posix_spawn and waits for each to end. RunTool
 * spawns with this process's own environment and can send standard error to /dev/null.
 * RunToolCapturing copies the environment with the call's changes, reads standard input from
 * /dev/null, and writes standard output and error to temporary files that it reads back and
 * removes. Both go through SpawnAndWait, which reports only a normal exit's code. The file actions
 * must be initialised before the spawn and destroyed after it.
 */
#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

namespace {

// Spawns argv with the file actions and environment given; the child's exit
// status, or -1.
int SpawnAndWait(std::vector<std::string> argv, const posix_spawn_file_actions_t& actions,
                 char* const* environment) {
  // An empty argv would leave no program path in pointers[0], so it is refused before anything is
  // spawned.
  if (argv.empty()) return -1;
  std::vector<char*> pointers;
  // The pointers refer to this function's own copy of argv, so they stay valid until the spawn is
  // done.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn takes pointers[0] as a path and does not search PATH; a nonzero result means no
  // child exists to wait for.
  if (posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environment) != 0) {
    return -1;
  }
  int status = 0;
  pid_t reaped = -1;
  // A signal can interrupt waitpid with EINTR while the child still runs; retrying keeps that from
  // being reported as -1 and leaving the child unreaped.
  do {
    reaped = waitpid(pid, &status, 0);
  } while (reaped == -1 && errno == EINTR);
  if (reaped != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// This process's environment with the call's changes.
std::vector<std::string> Environment(const ToolCall& call) {
  std::vector<std::string> variables;
  for (char** at = environ; *at != nullptr; ++at) variables.emplace_back(*at);
  // Each change first drops every NAME= entry, so a duplicate in environ goes too. A set value is
  // then appended at the end, and nullopt only removes.
  for (const auto& [name, value] : call.environment) {
    std::erase_if(variables, [&name](const std::string& variable) {
      // The '=' in the match keeps, for example, HOMEDIR when HOME is changed.
      return variable.starts_with(name + "=");
    });
    if (value) variables.push_back(name + "=" + *value);
  }
  return variables;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A file name for the child's output, unique to this process.
std::filesystem::path OutputFile(std::string_view stream) {
  // The process id keeps concurrent test processes apart, and the counter keeps calls apart: pid
  // 4242's third call for "err" gives kb-tool-4242-2.err.
  static int made = 0;
  return std::filesystem::temp_directory_path() /
         ("kb-tool-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + "." +
          std::string(stream));
}

}  // namespace

int RunTool(std::vector<std::string> argv, bool quiet) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child's descriptor 2 is reopened; this process's standard error is untouched.
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int status = SpawnAndWait(std::move(argv), actions, environ);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

ToolOutput RunToolCapturing(const ToolCall& call) {
  // A caller's stdout_path is neither read back nor removed afterwards.
  const std::filesystem::path out_path =
      call.stdout_path.empty() ? OutputFile("out") : call.stdout_path;
  const std::filesystem::path err_path = OutputFile("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC keeps stale bytes from an earlier run at the same path out of the result.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (!call.directory.empty()) {
    // File actions run in the order they are added, so the opens above resolve relative paths
    // against this process's directory, before the child changes directory.
    posix_spawn_file_actions_addchdir_np(&actions, call.directory.c_str());
  }
  // variables must outlive the spawn, because environment holds pointers into its strings.
  std::vector<std::string> variables = Environment(call);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  ToolOutput output;
  // A relative program path is taken from here, not from the child's directory.
  std::vector<std::string> argv = call.argv;
  if (!argv.empty()) argv[0] = std::filesystem::absolute(argv[0]).string();
  // exit_code becomes -1 if the spawn or wait failed.
  output.exit_code = SpawnAndWait(std::move(argv), actions, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // The error_code overload keeps a missing output file from throwing on removal.
  std::error_code ignored;
  if (call.stdout_path.empty()) {
    output.out = ReadAll(out_path);
    std::filesystem::remove(out_path, ignored);
  }
  output.err = ReadAll(err_path);
  std::filesystem::remove(err_path, ignored);
  return output;
}

}  // namespace testing_support
