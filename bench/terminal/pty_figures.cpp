// Figures of the terminal display as a person meets it, each program run on a
// pseudo-terminal played by this tool (Release build; wall-clock figures):
//   latency KELVIX DIR     per key, from writing its bytes to the end of the
//                          first frame sent after them (median and worst), on
//                          a terminal without the kitty keyboard protocol
//                          (Escape a lone byte) and on one with it (Escape
//                          as CSI 27 u once the display pushed its flags)
//   cpu BREVAN COLS ROWS [WAY [RUNS [CELL]]]  CPU time (the median of RUNS
//                          runs, 1 by default) and bytes of a whole run of the
//                          show, its picture as WAY (symbols, sixel, kitty,
//                          iterm2) in cells of CELL pixels (10x20 by default,
//                          as the pseudo-terminal says), and the pictures sent
//   signal KELVIX DIR KEY [MS]  from SIGTERM to exit, sent MS (300) after KEY
//                          ("none" or "enter") while a long DOS call runs
//   stall BREVAN SIGNAL    from the signal (a number) to exit, sent while the
//                          terminal has stopped reading during the fade
//   startup KELVIX DIR [RUNS]   from the fork to the end of the first frame
//                          (median and best of RUNS, 20 by default), the
//                          memory then, and whether any SDL library is mapped
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/terminal/picture_count.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr std::string_view kFrameEnd = "\x1b[?2026l";
// What a terminal with kitty keys answers to the start-up probe, and one
// without them.
constexpr std::string_view kKittyAnswer = "\x1b[?0u\x1b[?62;c";
constexpr std::string_view kPlainAnswer = "\x1b[?62;c";
// The flags the display pushes when the terminal has them.
constexpr std::string_view kKittyPush = "\x1b[>1u";

class PtyChild {
 public:
  PtyChild(const std::vector<std::string>& argv, const char* directory, int columns, int rows,
           const char* pixels = "symbols", int cell_width = 10, int cell_height = 20,
           std::string_view probe_answer = kKittyAnswer)
      : probe_answer_(probe_answer) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(columns * cell_width);
    size.ws_ypixel = static_cast<unsigned short>(rows * cell_height);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (directory != nullptr && ::chdir(directory) != 0) ::_exit(127);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("COLORTERM", "truecolor", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("KB_PIXELS", pixels, 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~PtyChild() {
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    ::close(master_);
  }

  // Reads what arrives within timeout_ms into output; false at the end.
  bool Pump(int timeout_ms) {
    pollfd in{master_, POLLIN, 0};
    if (::poll(&in, 1, timeout_ms) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(n));
    if (!answered_ && output.find("\x1b[c") != std::string::npos) {
      answered_ = true;
      Type(probe_answer_);
    }
    return true;
  }
  // Reads until text appears after from; false if the child ended first or
  // nothing came for 10 s.
  bool PumpUntil(std::string_view text, std::size_t from) {
    const Clock::time_point start = Clock::now();
    while (output.find(text, from) == std::string::npos) {
      if (!Pump(100) || MsSince(start) > 10000) return false;
    }
    return true;
  }
  // Reads until nothing arrives for quiet_ms.
  void PumpQuiet(int quiet_ms) {
    while (true) {
      const std::size_t before = output.size();
      if (!Pump(quiet_ms) || output.size() == before) return;
    }
  }
  void Type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) std::perror("write");
  }
  void Signal(int signal_number) { ::kill(pid_, signal_number); }
  pid_t Pid() const { return pid_; }
  int Wait() {
    int status = 0;
    ::wait4(pid_, &status, 0, &usage);
    reaped_ = true;
    return status;
  }
  // The status once the program ended within ms; nothing if it still runs.
  std::optional<int> WaitAtMost(double ms) {
    const Clock::time_point start = Clock::now();
    int status = 0;
    while (MsSince(start) < ms) {
      if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        reaped_ = true;
        return status;
      }
      ::usleep(200);
    }
    return std::nullopt;
  }

  // Bytes the terminal holds that the program wrote and nobody read yet.
  int Unread() const {
    int n = 0;
    ::ioctl(master_, FIONREAD, &n);
    return n;
  }

  std::string output;
  rusage usage{};

 private:
  std::string_view probe_answer_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool answered_ = false;
  bool reaped_ = false;
};

struct KeyTimes {
  const char* name;
  std::string bytes;
  std::vector<double> ms;
};

double Median(std::vector<double> v) {
  std::ranges::sort(v);
  return v.empty() ? 0 : v[v.size() / 2];
}

// The key latencies of one terminal, Escape sent as that terminal sends it.
int LatencyOn(const char* kelvix, const char* directory, const char* terminal,
              std::string_view probe_answer, const std::string& escape) {
  PtyChild child({kelvix}, directory, 80, 25, "symbols", 10, 20, probe_answer);
  if (!child.PumpUntil("KELViX v0.00001", 0)) return 1;
  child.PumpQuiet(300);
  const bool pushed = child.output.find(kKittyPush) != std::string::npos;
  // One round from the list through help and a view, back to the list.
  std::vector<KeyTimes> keys{{"Down", "\x1b[B", {}},
                             {"Up", "\x1b[A", {}},
                             {"F1", "\x1bOP", {}},
                             {"key closing help", "x", {}},
                             {"Enter", "\r", {}},
                             {"PgDn (own 10 ms step)", "\x1b[6~", {}},
                             {"Esc in the view", escape, {}}};
  constexpr int kRounds = 15;
  for (int round = 0; round < kRounds; ++round) {
    for (KeyTimes& key : keys) {
      const std::size_t from = child.output.size();
      const Clock::time_point start = Clock::now();
      child.Type(key.bytes);
      if (!child.PumpUntil(kFrameEnd, from)) {
        std::fprintf(stderr, "no frame after %s\n", key.name);
        return 1;
      }
      key.ms.push_back(MsSince(start));
      child.PumpQuiet(300);
    }
  }
  const std::size_t from = child.output.size();
  const Clock::time_point start = Clock::now();
  child.Type(escape);
  child.PumpUntil(kFrameEnd, from);
  const double exit_effect_ms = MsSince(start);
  while (child.Pump(1000)) {
  }
  child.Wait();
  std::printf(
      "key latency on %s (kitty flags %s), key written to the end of the first frame after it "
      "(%d rounds)\n",
      terminal, pushed ? "pushed" : "not pushed", kRounds);
  for (const KeyTimes& key : keys) {
    std::printf("  %-24s median %6.2f ms  worst %6.2f ms\n", key.name, Median(key.ms),
                *std::ranges::max_element(key.ms));
  }
  std::printf("  %-24s %6.2f ms (the roll's first step waits two retraces)\n", "Esc in the list",
              exit_effect_ms);
  return 0;
}

int Latency(const char* kelvix, const char* directory) {
  if (LatencyOn(kelvix, directory, "a terminal without the kitty keyboard protocol", kPlainAnswer,
                "\x1b") != 0) {
    return 1;
  }
  return LatencyOn(kelvix, directory, "a terminal with the kitty keyboard protocol", kKittyAnswer,
                   "\x1b[27u");
}

// brevan's symbols at 200x60 pour out far more than a terminal buffers
// during the fade: the terminal stops reading there, and once the program
// waits on it, the signal is sent.
int SignalWhileStalled(const char* brevan, int signal_number) {
  PtyChild child({brevan}, nullptr, 200, 60);
  while (child.output.size() < 200'000) {
    if (!child.Pump(1000)) return 1;
  }
  for (int quiet = 0, unread = -1; quiet < 5;) {
    ::usleep(20000);
    const int now_unread = child.Unread();
    quiet = now_unread == unread ? quiet + 1 : 0;
    unread = now_unread;
  }
  const Clock::time_point start = Clock::now();
  child.Signal(signal_number);
  const std::optional<int> status = child.WaitAtMost(5000);
  if (!status) {
    std::printf("signal %d while the terminal does not read: still running after 5 s\n",
                signal_number);
    return 0;
  }
  std::printf("signal %d while the terminal does not read: exit %d after %.1f ms\n", signal_number,
              WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status), MsSince(start));
  return 0;
}

int Cpu(const char* brevan, int columns, int rows, const char* pixels, int runs, int cell_width,
        int cell_height) {
  std::vector<double> cpu_s;
  std::string output;
  for (int run = 0; run < runs; ++run) {
    PtyChild child({brevan}, nullptr, columns, rows, pixels, cell_width, cell_height);
    const Clock::time_point start = Clock::now();
    // The picture is up once the fades are done and nothing more is sent.
    while (MsSince(start) < 2500) child.Pump(100);
    child.PumpQuiet(500);
    child.Type("x");
    while (child.Pump(1000)) {
    }
    child.Wait();
    cpu_s.push_back(
        static_cast<double>(child.usage.ru_utime.tv_sec + child.usage.ru_stime.tv_sec) +
        static_cast<double>(child.usage.ru_utime.tv_usec + child.usage.ru_stime.tv_usec) / 1e6);
    output = std::move(child.output);
  }
  const bench_terminal::PictureCount pictures = bench_terminal::CountPictures(output);
  std::printf(
      "brevan at %dx%d, cells %dx%d, as %-7s: %.3f s of CPU for the whole run (median of %d, "
      "%.3f-%.3f), %.2f MB sent, %zu pictures sent, %zu placed again\n",
      columns, rows, cell_width, cell_height, pixels, Median(cpu_s), runs,
      *std::ranges::min_element(cpu_s), *std::ranges::max_element(cpu_s),
      static_cast<double>(output.size()) / 1e6, pictures.sent, pictures.placed);
  return 0;
}

int SignalDuringCall(const char* kelvix, const char* directory, const std::string& key,
                     int delay_ms) {
  PtyChild child({kelvix}, directory, 80, 25);
  if (key == "enter") {
    if (!child.PumpUntil("KELViX v0.00001", 0)) return 1;
    child.PumpQuiet(300);
    child.Type("\r");
  }
  const Clock::time_point typed = Clock::now();
  while (MsSince(typed) < delay_ms) child.Pump(10);
  const Clock::time_point start = Clock::now();
  child.Signal(SIGTERM);
  while (child.Pump(1000)) {
  }
  const int status = child.Wait();
  std::printf("SIGTERM %d ms into %s: exit %d after %.1f ms\n", delay_ms,
              key == "enter" ? "the load" : "the listing",
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), MsSince(start));
  return 0;
}

// A line of /proc/PID/status, such as "VmRSS:", as its value in KiB.
long StatusKib(pid_t pid, const std::string& field) {
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::string_view(line).starts_with(field)) kib = std::atol(line + field.size());
  }
  std::fclose(status);
  return kib;
}

bool MapsSdl(pid_t pid) {
  FILE* maps = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "r");
  if (maps == nullptr) return false;
  char line[1024];
  bool sdl = false;
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    sdl = sdl || std::string_view(line).find("libSDL") != std::string_view::npos;
  }
  std::fclose(maps);
  return sdl;
}

int Startup(const char* kelvix, const char* directory, int runs) {
  std::vector<double> ms;
  long rss_kib = 0;
  long peak_kib = 0;
  bool sdl = false;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    PtyChild child({kelvix}, directory, 80, 25);
    if (!child.PumpUntil(kFrameEnd, 0)) return 1;
    ms.push_back(MsSince(start));
    child.PumpQuiet(200);
    rss_kib = StatusKib(child.Pid(), "VmRSS:");
    peak_kib = StatusKib(child.Pid(), "VmHWM:");
    sdl = sdl || MapsSdl(child.Pid());
    child.Signal(SIGTERM);
    while (child.Pump(1000)) {
    }
    child.Wait();
  }
  std::printf(
      "kelvix on a pty, fork to the end of its first frame: median %.2f ms, best %.2f ms (%d "
      "runs); RSS at the list %ld KiB, peak %ld KiB; SDL mapped: %s\n",
      Median(ms), *std::ranges::min_element(ms), runs, rss_kib, peak_kib, sdl ? "yes" : "no");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // The program runs in another directory: its path must not depend on ours.
  char program[PATH_MAX];
  if (argc > 2 && ::realpath(argv[2], program) != nullptr) argv[2] = program;
  if (mode == "latency" && argc == 4) return Latency(argv[2], argv[3]);
  if (mode == "cpu" && argc >= 5 && argc <= 8) {
    const int runs = argc >= 7 ? std::max(1, std::atoi(argv[6])) : 1;
    int cell_width = 10;
    int cell_height = 20;
    if (argc == 8 && std::sscanf(argv[7], "%dx%d", &cell_width, &cell_height) != 2) return 2;
    return Cpu(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc >= 6 ? argv[5] : "symbols",
               runs, cell_width, cell_height);
  }
  if (mode == "stall" && argc == 4) return SignalWhileStalled(argv[2], std::atoi(argv[3]));
  if (mode == "startup" && (argc == 4 || argc == 5)) {
    return Startup(argv[2], argv[3], argc == 5 ? std::max(1, std::atoi(argv[4])) : 20);
  }
  if (mode == "signal" && (argc == 5 || argc == 6)) {
    return SignalDuringCall(argv[2], argv[3], argv[4], argc == 6 ? std::atoi(argv[5]) : 300);
  }
  std::fprintf(stderr,
               "usage: pty_figures latency KELVIX DIR | cpu BREVAN COLS ROWS [WAY [RUNS [CELL]]] |"
               " signal KELVIX DIR none|enter [MS] | stall BREVAN SIGNAL |"
               " startup KELVIX DIR [RUNS]\n");
  return 2;
}
