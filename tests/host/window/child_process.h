// A program started for a test: its own directory, environment and output
// files; killed if the test leaves it running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ChildOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::filesystem::path directory = ".";
  // Variables to set (a value) or remove (nothing) in the child's environment.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::filesystem::path stdout_path = "/dev/null";
  std::filesystem::path stderr_path = "/dev/null";
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits for it to end, at most guard: its wait status, or nothing if it
  // is still running then.
  std::optional<int> Wait(std::chrono::seconds guard);
  // Its wait status if it has ended, without waiting.
  std::optional<int> Ended();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Polls until the condition holds, at most guard; whether it did.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds guard) {
  const auto give_up = std::chrono::steady_clock::now() + guard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    struct timespec pause {
      0, 20'000'000
    };
    ::nanosleep(&pause, nullptr);
  }
  return true;
}

}  // namespace testing_support
