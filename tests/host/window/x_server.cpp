/*
 * Starts a private Xvfb as a child process, learns its display number through a pipe handed over
 * with -displayfd, and opens an Xlib connection to it. The destructor closes that connection, then
 * terminates and reaps the child. Window lookups scan the root window's direct children for a
 * viewable one whose WM_NAME equals the title, and WaitForWindow repeats that scan under
 * kXHangGuard. Capture, RequestClose, DestroyWindow and TypeKeys all act through connection_, so
 * they expect the live connection that Running() reports.
 */
#include "tests/host/window/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/host/window/child_process.h"

namespace testing_support {

namespace {

// Asking about a window that has just gone is not a reason to stop the test.
int IgnoreXError(Display*, XErrorEvent*) {
  // Xlib's default handler prints the error and exits the process; returning lets the failing call
  // report failure through its own return value instead.
  return 0;
}

// The number Xvfb writes once it listens, or nothing if it never does.
std::optional<std::string> ReadDisplayNumber(int fd) {
  std::string number;
  const auto give_up = std::chrono::steady_clock::now() + kXHangGuard;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd in{fd, POLLIN, 0};
    // Polling at most 100 ms at a time lets the loop recheck the deadline about ten times a
    // second, even when Xvfb writes nothing.
    if (::poll(&in, 1, 100) <= 0) continue;
    char c = 0;
    // Reading one byte at a time consumes nothing past the newline; for example "5\n" yields "5".
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // Xvfb ended without a display
    if (c == '\n') return number;
    number += c;
  }
  return std::nullopt;
}

std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
  std::string title(name);
  XFree(name);
  return title;
}

unsigned long FindWindow(Display* display, const std::string& title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree lists only the root's direct children, so only top-level windows are searched.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    // A window destroyed after XQueryTree makes XGetWindowAttributes return 0 and is skipped.
    // IsViewable needs the window and all its ancestors mapped.
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable && WindowTitle(display, children[i]) == title) {
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

XServer::XServer() {
  int fds[2] = {-1, -1};
  // The write end goes to Xvfb by its number. pipe() sets no close-on-exec, so the child keeps
  // that descriptor across execvp.
  if (::pipe(fds) != 0) {
    error_ = "cannot make a pipe for Xvfb";
    return;
  }
  const std::string fd_text = std::to_string(fds[1]);
  // No key repeat to speak of: a key held while a loaded machine catches up
  // must not type twice.
  std::vector<std::string> args = {"Xvfb",     "-displayfd",  fd_text,       "-screen",
                                   "0",        "1024x768x24", "-nolisten",   "tcp",
                                   "-ardelay", "30000",       "-arinterval", "30000"};
  // argv points into the strings held by args, so args must outlive execvp. The trailing nullptr
  // ends the list.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
    }
    ::execvp("Xvfb", argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent's copy of the write end is closed first, so a Xvfb that dies without writing gives
  // end of file at once instead of a wait for the whole guard. When fork failed, pid_ is -1 and
  // nothing is read.
  const auto number = pid_ > 0 ? ReadDisplayNumber(fds[0]) : std::nullopt;
  ::close(fds[0]);
  if (!number) {
    error_ = "Xvfb did not start (scripts/install-deps installs it)";
    return;
  }
  name_ = ":" + *number;
  // The handler is process-wide and is set before connecting, so errors on this connection never
  // reach the default handler.
  XSetErrorHandler(IgnoreXError);
  connection_ = XOpenDisplay(name_.c_str());
  if (connection_ == nullptr) error_ = "cannot connect to Xvfb on " + name_;
}

XServer::~XServer() {
  if (connection_ != nullptr) XCloseDisplay(connection_);
  // pid_ stays -1 when the pipe or fork failed, and then there is no child to signal or reap.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // waitpid is retried on EINTR so the child is reaped rather than left as a zombie.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool XServer::HasWindow(const std::string& title) {
  return FindWindow(connection_, title) != 0;
}

unsigned long XServer::WaitForWindow(const std::string& title) {
  unsigned long window = 0;
  // The predicate stores each scan's result in window, so the return is the last scan's result, 0
  // when that scan found nothing.
  WaitUntil([&] { return (window = FindWindow(connection_, title)) != 0; }, kXHangGuard);
  return window;
}

std::optional<Screenshot> XServer::Capture(unsigned long window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(connection_, window, &attributes) == 0) return std::nullopt;
  XImage* image = XGetImage(connection_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  Screenshot shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  // Three bytes a pixel; a 1024x768 window reserves 2,359,296.
  shot.rgb.reserve(static_cast<std::size_t>(shot.width * shot.height) * 3);
  // A 24-bit TrueColor screen: eight bits a component under each mask.
  const auto component = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    // The shift is the number of trailing zero bits in the mask. A red mask of 0xFF0000 gives 16,
    // so pixel 0x123456 yields 0x12. A zero mask gives shift 0.
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint8_t>((pixel >> shift) & 0xFF);
  };
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shot.rgb.push_back(component(pixel, image->red_mask));
      shot.rgb.push_back(component(pixel, image->green_mask));
      shot.rgb.push_back(component(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return shot;
}

void XServer::RequestClose(unsigned long window) {
  XEvent event{};
  // This is the ICCCM close request: a ClientMessage of type WM_PROTOCOLS carrying the
  // WM_DELETE_WINDOW atom, with format 32 so data is read as longs.
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, XSendEvent delivers the event to the client that created the window.
  XSendEvent(connection_, window, False, NoEventMask, &event);
  XFlush(connection_);
}

void XServer::DestroyWindow(unsigned long window) {
  XDestroyWindow(connection_, window);
  XFlush(connection_);
}

bool XServer::TypeKeys(unsigned long window, const std::vector<std::string>& keys) {
  XSetInputFocus(connection_, window, RevertToParent, CurrentTime);
  // XSync waits until the server has applied the focus change, so xdotool's first key cannot reach
  // the previous focus.
  XSync(connection_, False);
  ChildOptions options;
  // 40 ms between keys.
  options.argv = {"/usr/bin/xdotool", "key", "--delay", "40"};
  options.argv.insert(options.argv.end(), keys.begin(), keys.end());
  options.environment = {{"DISPLAY", name_}};
  ChildProcess xdotool(options);
  const auto status = xdotool.Wait(kXHangGuard);
  // Success needs a status to be present, a normal exit and exit code 0; a child killed by a
  // signal counts as failure.
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace testing_support
