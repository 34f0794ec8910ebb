#include "tests/support/pty_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace testing_support {

namespace {

constexpr auto kHangGuard = std::chrono::seconds(60);

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

PtyRun RunOnPty(const std::function<void()>& child, const PtyResponder& respond, PtySize size) {
  int master = -1;
  winsize window{};
  window.ws_col = static_cast<unsigned short>(size.columns);
  window.ws_row = static_cast<unsigned short>(size.rows);
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &window);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty failed";
    return {};
  }
  if (pid == 0) {
    child();
    ::_exit(0);
  }

  PtyRun run;
  bool reaped = false;
  // Reaps the child once: the status of whichever waitpid reaps it is kept.
  const auto check_child = [&](int options) {
    if (reaped) return;
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, options | WUNTRACED);
    if (got < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      reaped = true;  // nothing left to wait for; the status stays unknown
      run.status = -1;
      return;
    }
    if (got != pid) return;
    if (WIFSTOPPED(status)) {
      ::kill(pid, SIGCONT);
      return;
    }
    run.status = status;
    reaped = true;
  };

  const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd in{master, POLLIN, 0};
    const int ready = ::poll(&in, 1, 100);
    if (ready > 0) {
      std::array<char, 4096> buffer{};
      const ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // EIO: every holder of the terminal is gone and its output read
      run.output.append(buffer.data(), static_cast<std::size_t>(n));
      if (respond) {
        const std::string typed = respond(run.output);
        if (!typed.empty() && !WriteAll(master, typed)) break;
      }
    }
    check_child(WNOHANG);
  }
  if (!reaped) {
    // The terminal closed: the child is ending, so this wait is short. Past
    // the hang guard it is killed first.
    if (std::chrono::steady_clock::now() >= give_up) {
      ADD_FAILURE() << "the child on the pseudo-terminal still ran after "
                    << std::chrono::duration_cast<std::chrono::seconds>(kHangGuard).count()
                    << " s; killed";
      ::kill(pid, SIGKILL);
    }
    while (!reaped) check_child(0);
  }
  ::close(master);
  run.finished = true;
  return run;
}

PtyResponder AnswerOnce(std::string request, std::string answer) {
  auto answered = std::make_shared<bool>(false);
  return [request = std::move(request), answer = std::move(answer),
          answered](std::string_view output) -> std::string {
    if (*answered || output.find(request) == std::string_view::npos) return {};
    *answered = true;
    return answer;
  };
}

}  // namespace testing_support
