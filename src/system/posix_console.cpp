#include "system/posix_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace bp {

namespace {

constexpr char enter_sequence[] = "\x1b[?1049h";
constexpr char leave_sequence[] = "\x1b[0m\x1b[?1049l";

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

}  // namespace

PosixConsole::~PosixConsole() { close(); }

bool PosixConsole::open() {
  if (!::isatty(in_) || !::isatty(out_)) {
    static constexpr char message[] = "brindlepen: standard input and output must be a terminal\n";
    write_all(2, message, sizeof message - 1);
    return false;
  }
  if (::tcgetattr(in_, &saved_) != 0) return false;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN | ECHONL);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(in_, TCSADRAIN, &raw) != 0) return false;
  raw_ = true;
  write_all(out_, enter_sequence, sizeof enter_sequence - 1);
  return true;
}

void PosixConsole::close() {
  if (!raw_) return;
  write_all(out_, leave_sequence, sizeof leave_sequence - 1);
  ::tcsetattr(in_, TCSADRAIN, &saved_);
  raw_ = false;
}

void PosixConsole::write(const char* data, size_t count) { write_all(out_, data, count); }

bool PosixConsole::fill(int timeout_ms) {
  pollfd poller{in_, POLLIN, 0};
  int ready = ::poll(&poller, 1, timeout_ms);
  if (ready <= 0) return false;
  unsigned char chunk[4096];
  ssize_t got = ::read(in_, chunk, sizeof chunk);
  if (got < 0) return false;
  if (got == 0) {
    // The terminal has gone away: there is no one left to type.
    close();
    std::_Exit(1);
  }
  for (ssize_t i = 0; i < got; ++i) {
    // A NUL byte (Ctrl-Space) is the extended group 0, 0, 0.
    if (chunk[i] == 0) pending_.insert(pending_.end(), {0, 0, 0});
    else pending_.push_back(chunk[i]);
  }
  return true;
}

int PosixConsole::read_byte() {
  while (pending_.empty()) fill(-1);
  int byte = pending_.front();
  pending_.pop_front();
  return byte;
}

bool PosixConsole::byte_waiting() { return !pending_.empty() || fill(0); }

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
