// Build tools, scripts and the programs run as child processes, as a build
// step or a person's shell runs them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Runs argv[0] (a path) with the arguments after it and waits for it to end;
// its exit status, or -1 if it could not start or did not exit by itself.
// With quiet, its standard error goes to /dev/null.
int RunTool(std::vector<std::string> argv, bool quiet = false);

struct ToolCall {
  std::vector<std::string> argv;    // argv[0] is the program's path
  std::filesystem::path directory;  // where it runs; empty: here
  // Variables to set (a value) or remove (nothing) in its environment.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::filesystem::path stdout_path;  // where its standard output goes; empty: kept in out
};

struct ToolOutput {
  int exit_code = -1;  // -1 if it could not start or did not exit by itself
  std::string out;     // its standard output, unless it went elsewhere
  std::string err;     // its standard error
};

// Runs the call with standard input from /dev/null and waits for it to end.
ToolOutput RunToolCapturing(const ToolCall& call);

}  // namespace testing_support
