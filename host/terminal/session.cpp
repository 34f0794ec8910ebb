#include "host/terminal/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/terminal/terminal_type.h"
#include "pc/video_adapter.h"

namespace host::terminal {

namespace {

// Alternate screen, cursor keys in normal mode, no autowrap (a write at the
// last column must not scroll), no line-wrapping surprises.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?1l\x1b[?7l\x1b[0m\x1b[2J";
// End a synchronized update, reset pen and margins, autowrap and the cursor's
// look back, show it, leave the alternate screen.
constexpr std::string_view kRestoreSequence =
    "\x1b[?2026l\x1b[0m\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";
// The same, first popping the keyboard flags pushed on the alternate screen
// (kitty keeps a stack per screen, so the pop comes before leaving it).
constexpr std::string_view kRestoreKittySequence =
    "\x1b[<u\x1b[?2026l\x1b[0m\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";
// Disambiguate escape codes: Escape as CSI 27 u; Enter, Tab and Backspace
// stay single bytes.
constexpr std::string_view kPushKittyKeys = "\x1b[>1u";
constexpr std::string_view kPopKittyKeys = "\x1b[<u";

// Shared with the signal handlers: set before the handlers go in.
termios g_saved_modes{};
volatile sig_atomic_t g_output_fd = STDOUT_FILENO;
volatile sig_atomic_t g_modes_changed = 0;
volatile sig_atomic_t g_kitty_keys = 0;
volatile sig_atomic_t g_terminate = 0;
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_resumed = 0;

// Signals the session turns into flags for the display: resizing and job
// control, and every signal whose default ends the process without a fault
// (a typed Ctrl-C is a byte in raw mode, so SIGINT comes from another process).
constexpr std::array<int, 3> kControlSignals{SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 15> kEndingSignals{SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,
                                             SIGUSR2,   SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,
                                             SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Faults: the terminal is restored and the signal happens again.
constexpr std::array<int, 7> kCrashSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                                           SIGILL,  SIGTRAP, SIGSYS};
std::array<struct sigaction, kCrashSignals.size()> g_previous_crash{};
sigset_t g_previous_mask{};
sigset_t g_flag_set{};  // the flag signals, held back around the checks before a wait

// The flag signals, real-time ones included (their default ends the process too).
std::vector<int> FlagSignals() {
  std::vector<int> signals(kControlSignals.begin(), kControlSignals.end());
  signals.insert(signals.end(), kEndingSignals.begin(), kEndingSignals.end());
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

// The modes found, at once: waiting for the output to drain first would wait
// for ever on a terminal that stopped reading. Keys typed meanwhile are
// dropped, not left for the shell.
void RestoreModes() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void RestoreFromHandler() {
  if (g_modes_changed == 0) return;
  g_modes_changed = 0;
  // write, tcsetattr and tcflush are async-signal-safe.
  const std::string_view restore = RestoreSequence(g_kitty_keys != 0);
  const ssize_t written = ::write(g_output_fd, restore.data(), restore.size());
  (void)written;
  RestoreModes();
}

void OnCrash(int signal_number, siginfo_t* info, void* context) {
  (void)context;
  RestoreFromHandler();
  // Put the handler found back (a sanitizer's, or the default) and let the
  // signal happen again: a fault recurs on return, a sent signal is re-raised.
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal_number)
      ::sigaction(signal_number, &g_previous_crash[i], nullptr);
  }
  if (info == nullptr || info->si_code <= 0) ::raise(signal_number);
}

void OnSignal(int signal_number) {
  switch (signal_number) {
    case SIGWINCH:
      g_resize = 1;
      break;
    case SIGTSTP:
      g_suspend = 1;
      break;
    case SIGCONT:
      g_resumed = 1;
      break;
    default:
      if (g_terminate == 0) g_terminate = signal_number;
      break;
  }
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  const std::vector<int> flag_signals = FlagSignals();
  for (const int s : flag_signals) {
    ::sigaction(s, &action, nullptr);
  }
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | SA_RESETHAND;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    ::sigaction(kCrashSignals[i], &crash, &g_previous_crash[i]);
  }
  // A mask inherited from whatever started us must not hold these back: a
  // blocked fault skips its handler (the kernel resets it to the default), so
  // the terminal would be left raw, and a blocked SIGWINCH never redraws.
  sigemptyset(&g_flag_set);
  for (const int s : flag_signals) sigaddset(&g_flag_set, s);
  sigset_t ours = g_flag_set;
  for (const int s : kCrashSignals) sigaddset(&ours, s);
  ::pthread_sigmask(SIG_UNBLOCK, &ours, &g_previous_mask);
}

// Holds the flag signals back while in scope, so that a check of their flags
// and the wait after it cannot miss one: ppoll lets them in while it waits.
class HeldSignals {
 public:
  HeldSignals() { ::pthread_sigmask(SIG_BLOCK, &g_flag_set, &before_); }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  // Waits on fd for events up to timeout_ms (negative: no limit), the
  // signals let in meanwhile; the events seen.
  short Wait(int fd, short events, int timeout_ms) const {
    pollfd target{fd, events, 0};
    timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1'000'000};
    if (::ppoll(&target, 1, timeout_ms < 0 ? nullptr : &timeout, &before_) <= 0) return 0;
    return target.revents;
  }

 private:
  sigset_t before_{};
};

constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

void RemoveHandlers() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int s : FlagSignals()) {
    ::sigaction(s, &action, nullptr);
  }
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    ::sigaction(kCrashSignals[i], &g_previous_crash[i], nullptr);
  }
  ::pthread_sigmask(SIG_SETMASK, &g_previous_mask, nullptr);
}

void ClearSignalFlags() {
  g_terminate = 0;
  g_resize = 0;
  g_suspend = 0;
  g_resumed = 0;
}

}  // namespace

std::string_view RestoreSequence(bool kitty_keys) {
  return kitty_keys ? kRestoreKittySequence : kRestoreSequence;
}

bool TerminalSession::Usable(std::string& error) {
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) {
    error = "cannot read the terminal's modes";
    return false;
  }
  return CanPlaceCursor(std::getenv("TERM"), error);
}

bool TerminalSession::CanAnswer() const {
  return ::isatty(STDOUT_FILENO) != 0;
}

TerminalSession::~TerminalSession() {
  Close();
  if (own_output_) ::close(output_fd_);
}

void TerminalSession::EnterModes() {
  termios raw = g_saved_modes;
  // Bytes as typed: no echo, no line editing, no signals from keys (Ctrl-C
  // reaches the PC as Ctrl-Break), no CR/LF translation; reads never block.
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  g_modes_changed = 1;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  ::tcflush(STDIN_FILENO, TCIFLUSH);  // what was typed before the program is not its keys
  Write(kEnterSequence);
  if (g_kitty_keys != 0) Write(kPushKittyKeys);
}

void TerminalSession::LeaveModes() {
  if (g_modes_changed == 0) return;
  g_modes_changed = 0;
  Write(RestoreSequence(g_kitty_keys != 0));
  RestoreModes();
}

void TerminalSession::OpenOutput() {
  if (output_fd_ >= 0) return;
  output_fd_ = STDOUT_FILENO;
  std::array<char, 256> name{};
  if (::ttyname_r(STDOUT_FILENO, name.data(), name.size()) != 0) return;
  const int fd = ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // not ours to open: standard output, made non-blocking per write
  output_fd_ = fd;
  own_output_ = true;
}

void TerminalSession::Open() {
  if (open_) return;
  OpenOutput();
  g_output_fd = output_fd_;
  ::tcgetattr(STDIN_FILENO, &g_saved_modes);
  g_kitty_keys = 0;
  ClearSignalFlags();
  InstallHandlers();
  EnterModes();
  open_ = true;
}

void TerminalSession::Close() {
  if (!open_) return;
  LeaveModes();
  RemoveHandlers();
  g_kitty_keys = 0;
  open_ = false;
}

void TerminalSession::EnableKittyKeys() {
  if (!open_ || g_kitty_keys != 0) return;
  g_kitty_keys = 1;
  Write(kPushKittyKeys);
}

void TerminalSession::Reenter() {
  if (!open_) return;
  // Stopped without our Suspend: the flags pushed are still there, and
  // EnterModes pushes them again.
  if (g_kitty_keys != 0) Write(kPopKittyKeys);
  EnterModes();
}

void TerminalSession::Suspend() {
  LeaveModes();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &action, &ours);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &ours, nullptr);
  ::tcgetattr(STDIN_FILENO, &g_saved_modes);  // the shell may have changed them meanwhile
  EnterModes();
  // The SIGCONT that woke us is spent: the terminal is taken already.
  g_suspend = 0;
  g_resumed = 0;
}

void TerminalSession::Size(int& columns, int& rows) const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  } else {
    columns = pc::kTextColumns;
    rows = pc::kTextRows;
  }
}

PixelSize TerminalSession::AreaPixels() const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_xpixel, size.ws_ypixel};
}

bool TerminalSession::Ending() {
  if (!ending_ && (terminate_taken_ || g_terminate != 0)) {
    ending_ = true;
    ending_deadline_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndingWritesMs);
  }
  return ending_;
}

ssize_t TerminalSession::WriteSome(std::string_view bytes) {
  if (own_output_) return ::write(output_fd_, bytes.data(), bytes.size());
  // Standard output's description is the shell's too: non-blocking only for
  // the moment of this write.
  const int flags = ::fcntl(output_fd_, F_GETFL);
  if (flags >= 0) ::fcntl(output_fd_, F_SETFL, flags | O_NONBLOCK);
  const ssize_t n = ::write(output_fd_, bytes.data(), bytes.size());
  const int write_errno = errno;
  if (flags >= 0) ::fcntl(output_fd_, F_SETFL, flags);
  errno = write_errno;
  return n;
}

bool TerminalSession::WaitWritable() {
  const HeldSignals held;
  int timeout_ms = -1;
  if (Ending()) {
    const auto left = ending_deadline_ - std::chrono::steady_clock::now();
    timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    if (timeout_ms <= 0) return false;
  }
  if ((held.Wait(output_fd_, POLLOUT, timeout_ms) & kGone) != 0) hung_up_ = true;
  return !hung_up_;
}

void TerminalSession::Write(std::string_view bytes) {
  OpenOutput();
  while (!bytes.empty() && !hung_up_) {
    const ssize_t n = WriteSome(bytes);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      // The terminal is not reading: wait for it, or for a signal.
      if (!WaitWritable()) return;
    } else if (errno != EINTR) {
      hung_up_ = true;  // the terminal is gone: nothing else can be shown
    } else if (Ending() && std::chrono::steady_clock::now() >= ending_deadline_) {
      return;
    }
  }
}

std::size_t TerminalSession::Read(std::span<std::uint8_t> buffer, int timeout_ms) {
  if (hung_up_) return 0;
  short events = 0;
  {
    const HeldSignals held;
    // A signal that ends the run cuts the wait short, even one that came
    // just before it.
    if (g_terminate != 0) return 0;
    events = held.Wait(STDIN_FILENO, POLLIN, std::max(timeout_ms, 0));
  }
  if ((events & kGone) != 0) {
    hung_up_ = true;
    return 0;
  }
  if ((events & POLLIN) == 0) return 0;
  const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
  if (n > 0) return static_cast<std::size_t>(n);
  // Readable yet nothing there: the input has ended.
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) hung_up_ = true;
  return 0;
}

bool TerminalSession::EndingSignalPending() const {
  return g_terminate != 0;
}

PendingSignals TerminalSession::TakeSignals() {
  PendingSignals signals;
  signals.terminate = g_terminate;
  if (signals.terminate != 0) terminate_taken_ = true;
  signals.resize = g_resize != 0;
  signals.suspend = g_suspend != 0;
  signals.resumed = g_resumed != 0;
  ClearSignalFlags();
  return signals;
}

}  // namespace host::terminal
