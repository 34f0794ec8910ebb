#include "host/terminal/session.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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

// The flag signals, real-time ones included (their default ends the process too).
std::vector<int> FlagSignals() {
  std::vector<int> signals(kControlSignals.begin(), kControlSignals.end());
  signals.insert(signals.end(), kEndingSignals.begin(), kEndingSignals.end());
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

void RestoreFromHandler() {
  if (g_modes_changed == 0) return;
  g_modes_changed = 0;
  // write and tcsetattr are async-signal-safe.
  const std::string_view restore = RestoreSequence(g_kitty_keys != 0);
  const ssize_t written = ::write(STDOUT_FILENO, restore.data(), restore.size());
  (void)written;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_modes);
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
  sigset_t ours;
  sigemptyset(&ours);
  for (const int s : flag_signals) sigaddset(&ours, s);
  for (const int s : kCrashSignals) sigaddset(&ours, s);
  ::pthread_sigmask(SIG_UNBLOCK, &ours, &g_previous_mask);
}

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
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  Write(kEnterSequence);
  if (g_kitty_keys != 0) Write(kPushKittyKeys);
}

void TerminalSession::LeaveModes() {
  if (g_modes_changed == 0) return;
  g_modes_changed = 0;
  Write(RestoreSequence(g_kitty_keys != 0));
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_modes);
}

void TerminalSession::Open() {
  if (open_) return;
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

void TerminalSession::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal is gone: nothing else can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t TerminalSession::Read(std::span<std::uint8_t> buffer, int timeout_ms) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, timeout_ms) <= 0 || (in.revents & POLLIN) == 0) return 0;
  const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

PendingSignals TerminalSession::TakeSignals() {
  PendingSignals signals;
  signals.terminate = g_terminate;
  signals.resize = g_resize != 0;
  signals.suspend = g_suspend != 0;
  signals.resumed = g_resumed != 0;
  ClearSignalFlags();
  return signals;
}

}  // namespace host::terminal
