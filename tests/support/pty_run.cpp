#include "tests/support/pty_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace testing_support {

namespace {

constexpr auto kHangGuard = std::chrono::seconds(60);

winsize WindowSize(PtySize size) {
  winsize window{};
  window.ws_col = static_cast<unsigned short>(size.columns);
  window.ws_row = static_cast<unsigned short>(size.rows);
  return window;
}

// Reads what the child sent into output, waiting up to timeout_ms for it;
// false once the terminal has closed.
bool ReadSome(int master, std::string& output, int timeout_ms) {
  pollfd in{master, POLLIN, 0};
  if (::poll(&in, 1, timeout_ms) <= 0) return true;
  std::array<char, 4096> buffer{};
  const ssize_t n = ::read(master, buffer.data(), buffer.size());
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  output.append(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

// Reads until the output holds mark; false if the terminal closed or the
// hang guard passed first.
bool ReadUntil(int master, std::string& output, std::string_view mark,
               std::chrono::steady_clock::time_point give_up) {
  while (output.find(mark) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= give_up || !ReadSome(master, output, 100)) {
      ADD_FAILURE() << "the child never wrote " << testing::PrintToString(std::string(mark));
      return false;
    }
  }
  return true;
}

// Waits for the child to end, killing it past the hang guard; its status.
int Reap(pid_t pid, std::chrono::steady_clock::time_point give_up) {
  int status = 0;
  while (true) {
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= give_up) {
      ADD_FAILURE() << "the child still ran after the hang guard; killed";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return status;
    }
    ::usleep(5000);
  }
}

bool Cooked(int master) {
  termios modes{};
  return ::tcgetattr(master, &modes) == 0 && (modes.c_lflag & ICANON) != 0 &&
         (modes.c_lflag & ECHO) != 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Runs child in a process of its own on a new pseudo-terminal of size; the
// parent gets the child's pid and the terminal's master end, or -1.
pid_t ForkOnPty(const std::function<void()>& child, PtySize size, int& master) {
  winsize window = WindowSize(size);
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &window);
  if (pid < 0) ADD_FAILURE() << "forkpty failed";
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  return pid;
}

}  // namespace

PtyRun RunOnPty(const std::function<void()>& child, const PtyResponder& respond, PtySize size) {
  int master = -1;
  const pid_t pid = ForkOnPty(child, size, master);
  if (pid < 0) return {};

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

PtyRun RunOnStalledPty(const std::function<void()>& child, std::string_view mark, int signal_number,
                       PtySize size, std::size_t at_least) {
  int master = -1;
  const pid_t pid = ForkOnPty(child, size, master);
  if (pid < 0) return {};
  PtyRun run;
  const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
  bool marked = ReadUntil(master, run.output, mark, give_up);
  while (marked && run.output.size() < at_least) {
    marked = std::chrono::steady_clock::now() < give_up && ReadSome(master, run.output, 100);
  }
  if (marked) {
    // Nothing more is read: the child fills the terminal's buffer and then
    // waits on it. Whether it is waiting yet decides nothing; it is only
    // the case worth making.
    int pending = -1;
    for (int quiet = 0; quiet < 3 && std::chrono::steady_clock::now() < give_up;) {
      int now_pending = 0;
      ::ioctl(master, FIONREAD, &now_pending);
      quiet = now_pending == pending ? quiet + 1 : 0;
      pending = now_pending;
      ::usleep(20000);
    }
  }
  ::kill(pid, signal_number);
  run.status = Reap(pid, give_up);
  run.cooked_after = Cooked(master);
  while (ReadSome(master, run.output, 0)) {
  }
  ::close(master);
  run.finished = true;
  return run;
}

PtyRun RunOnClosingPty(const std::function<void()>& child, std::string_view mark, PtySize size) {
  int master = -1;
  int slave = -1;
  winsize window = WindowSize(size);
  if (::openpty(&master, &slave, nullptr, nullptr, &window) != 0) {
    ADD_FAILURE() << "openpty failed";
    return {};
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return {};
  }
  if (pid == 0) {
    // A session of its own with no controlling terminal: the terminal is
    // only its standard streams, so its going away sends no SIGHUP.
    ::setsid();
    ::close(master);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
    ::close(slave);
    child();
    ::_exit(0);
  }
  ::close(slave);
  PtyRun run;
  const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
  ReadUntil(master, run.output, mark, give_up);
  ::close(master);
  run.status = Reap(pid, give_up);
  run.finished = true;
  return run;
}

}  // namespace testing_support
