#include "system/posix_console.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace bp {

namespace {

// How long the rest of an escape sequence may take before a lone ESC is a key.
constexpr int ESCAPE_WAIT_MS = 50;

constexpr char enter_sequence[] = "\x1b[?1049h";
constexpr char leave_sequence[] = "\x1b[0m\x1b[?1049l";
constexpr char mouse_off[] = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";

// Signal handlers can only reach the terminal through these: the settings
// to restore and where, and the flag a resize raises.
volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t hangup_pending = 0;
int restore_fd = -1;
int restore_out_fd = -1;
termios restore_settings{};
volatile sig_atomic_t restore_armed = 0;

void write_all(int fd, const char* data, size_t count) {
  while (count > 0) {
    ssize_t done = ::write(fd, data, count);
    if (done < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    data += done;
    count -= static_cast<size_t>(done);
  }
}

void on_resize(int) { resize_pending = 1; }
void on_hangup(int) { hangup_pending = 1; }

// Gives the terminal back, then lets the signal do what it would have done.
void on_fatal(int signal_number) {
  if (restore_armed) {
    write_all(restore_out_fd, mouse_off, sizeof mouse_off - 1);
    write_all(restore_out_fd, leave_sequence, sizeof leave_sequence - 1);
    ::tcsetattr(restore_fd, TCSADRAIN, &restore_settings);
    restore_armed = 0;
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = on_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a resize wakes the wait for a key
  ::sigaction(SIGWINCH, &action, nullptr);
  // A hang-up is handled outside the handler, where buffers can be saved.
  action.sa_handler = on_hangup;
  ::sigaction(SIGHUP, &action, nullptr);
  action.sa_handler = on_fatal;
  action.sa_flags = SA_RESETHAND;
  for (int s : {SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::sigaction(s, &action, nullptr);
}

void remove_handlers() {
  for (int s : {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::signal(s, SIG_DFL);
}

}  // namespace

bool locale_is_utf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

PosixConsole::~PosixConsole() { close(); }

bool PosixConsole::open() {
  if (!::isatty(in_) || !::isatty(out_)) {
    static constexpr char message[] = "brindlepen: standard input and output must be a terminal\n";
    write_all(2, message, sizeof message - 1);
    return false;
  }
  if (::tcgetattr(in_, &saved_) != 0) return false;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | IXOFF | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN | ECHONL);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  restore_fd = in_;
  restore_out_fd = out_;
  restore_settings = saved_;
  restore_armed = 1;
  install_handlers();
  if (::tcsetattr(in_, TCSADRAIN, &raw) != 0) {
    restore_armed = 0;
    remove_handlers();
    return false;
  }
  raw_ = true;
  resize_pending = 0;
  hangup_pending = 0;
  write_all(out_, enter_sequence, sizeof enter_sequence - 1);
  return true;
}

void PosixConsole::close() {
  if (!raw_) return;
  set_mouse_reporting(0);
  write_all(out_, leave_sequence, sizeof leave_sequence - 1);
  ::tcsetattr(in_, TCSADRAIN, &saved_);
  restore_armed = 0;
  remove_handlers();
  raw_ = false;
}

void PosixConsole::write(const char* data, size_t count) { write_all(out_, data, count); }

void PosixConsole::set_mouse_reporting(int mode) {
  if (!raw_ || mode == mouse_mode_) return;
  write_all(out_, mouse_off, sizeof mouse_off - 1);
  if (mode == 1) {
    static constexpr char presses[] = "\x1b[?1000h\x1b[?1006h";
    write_all(out_, presses, sizeof presses - 1);
  } else if (mode == 2) {
    static constexpr char moves[] = "\x1b[?1003h\x1b[?1006h";
    write_all(out_, moves, sizeof moves - 1);
  }
  mouse_mode_ = mode;
}

bool PosixConsole::fill(int timeout_ms) {
  pollfd poller{in_, POLLIN, 0};
  int ready = ::poll(&poller, 1, timeout_ms);
  if (ready < 0) return false;  // a signal: the caller looks at the resize flag
  if (ready == 0) {
    // Only a real wait decides that an escape sequence has ended.
    if (timeout_ms > 0 && decoder_.waiting()) decoder_.timeout(pending_);
    return !pending_.empty();
  }
  unsigned char chunk[4096];
  ssize_t got = ::read(in_, chunk, sizeof chunk);
  if (got < 0) {
    if (errno == EIO) hang_up();  // the terminal's other end has closed
    return false;
  }
  if (got == 0 || (poller.revents & (POLLHUP | POLLERR) && !(poller.revents & POLLIN))) hang_up();
  decoder_.feed(chunk, static_cast<size_t>(got), pending_);
  return !pending_.empty();
}

void PosixConsole::hang_up() {
  close();
  if (hangup_handler_) hangup_handler_();
  std::_Exit(1);
}

int PosixConsole::read_byte() {
  while (pending_.empty()) {
    if (hangup_pending) hang_up();
    int rows = 0;
    int cols = 0;
    if (resize_handler_ && take_resize(rows, cols)) resize_handler_(rows, cols);
    fill(decoder_.waiting() ? ESCAPE_WAIT_MS : -1);
  }
  int byte = pending_.front();
  pending_.pop_front();
  return byte;
}

bool PosixConsole::wait_for_input(int timeout_ms) {
  if (!pending_.empty()) return true;
  fill(timeout_ms < 0 ? 0 : timeout_ms);
  return !pending_.empty();
}

bool PosixConsole::byte_waiting() {
  if (hangup_pending) hang_up();
  return !pending_.empty() || fill(0);
}

bool PosixConsole::take_resize(int& rows, int& cols) {
  if (!resize_pending) return false;
  resize_pending = 0;
  return size(rows, cols);
}

bool PosixConsole::size(int& rows, int& cols) {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
  }
  const char* lines = std::getenv("LINES");
  const char* columns = std::getenv("COLUMNS");
  if (lines && columns && std::atoi(lines) > 0 && std::atoi(columns) > 0) {
    rows = std::atoi(lines);
    cols = std::atoi(columns);
    return true;
  }
  rows = 25;
  cols = 80;
  return true;
}

}  // namespace bp
