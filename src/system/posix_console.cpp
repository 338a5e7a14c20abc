#include "system/posix_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system/guarded_copy.h"
#include "system/key_codes.h"

namespace bp {

namespace {

// The terminal driver's sequences for this terminal, kept in fixed arrays
// because the signal handlers send them; set before the terminal is taken.
struct ControlString {
  char bytes[512];
  size_t size = 0;
};
ControlString enter_sequence;
ControlString leave_sequence;
ControlString mouse_off;
ControlString mouse_presses;
ControlString mouse_moves;
ControlString paste_on;
ControlString paste_off;

// What signal handlers may touch: the settings to restore and where, the
// raw settings to take the terminal again with, and the flags the editor
// looks at while it waits for a key.
struct SignalState {
  volatile sig_atomic_t resize_pending = 0;
  volatile sig_atomic_t ending_signal = 0;  // a signal that ends the editor, not yet acted on
  volatile sig_atomic_t armed = 0;          // the terminal is taken
  volatile sig_atomic_t mouse_mode = 0;
  volatile sig_atomic_t bracketed_paste = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios raw{};
  std::vector<char> fault_stack;
  // A handler writes a byte here, so a wait for a key that began just after
  // the flags were looked at still wakes up.
  int wake_read = -1;
  int wake_write = -1;
};
SignalState signals;

// Signals whose default action ends the process without a fault: the
// editor saves its buffers, gives the terminal back, then ends by them.
constexpr int ending_signals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

constexpr char fault_message[] = "brindlepen: ended by a fault; changed buffers were not saved\n";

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

void send_control(int fd, const ControlString& control) { write_all(fd, control.bytes, control.size); }

// Longer than any terminal's: none rather than a part.
void keep(ControlString& control, const std::string& text) {
  control.size = text.size() <= sizeof control.bytes ? text.size() : 0;
  std::memcpy(control.bytes, text.data(), control.size);
}

void send_mouse_mode(int fd, int mode) {
  send_control(fd, mouse_off);
  if (mode == 1) send_control(fd, mouse_presses);
  else if (mode == 2) send_control(fd, mouse_moves);
}

void wake_up() {
  if (signals.wake_write < 0) return;
  int saved_errno = errno;
  char byte = 1;
  if (::write(signals.wake_write, &byte, 1) < 0) {
    // Full: a wake-up is already waiting.
  }
  errno = saved_errno;
}

// Only calls that are safe inside a signal handler.
void give_terminal_back() {
  if (!signals.armed) return;
  // The mode first: once the screen is gone, keys typed ahead for whatever
  // runs next are read in its mode (a Return typed in raw mode would never
  // end a line there).
  ::tcsetattr(signals.in_fd, TCSADRAIN, &signals.saved);
  send_control(signals.out_fd, mouse_off);
  // Whatever runs next, a shell among them, reads a paste as typed.
  if (signals.bracketed_paste) send_control(signals.out_fd, paste_off);
  send_control(signals.out_fd, leave_sequence);
  signals.armed = 0;
}

void take_terminal_again() {
  ::tcsetattr(signals.in_fd, TCSADRAIN, &signals.raw);
  send_control(signals.out_fd, enter_sequence);
  send_mouse_mode(signals.out_fd, signals.mouse_mode);
  if (signals.bracketed_paste) send_control(signals.out_fd, paste_on);
  signals.armed = 1;
  signals.resize_pending = 1;  // everything is drawn again
  wake_up();
}

// Lets the signal do what it does by default, here and now.
void take_default_action(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
}

[[noreturn]] void end_by(int signal_number) {
  take_default_action(signal_number);
  ::_exit(128 + signal_number);
}

void on_resize(int) {
  signals.resize_pending = 1;
  wake_up();
}

// Noted, and acted on where buffers can be saved safely. The first one
// decides how the editor ends; any that follow (a desktop sends SIGTERM and
// SIGHUP back to back, a shell passes its hang-up on) must not cut the
// saves short, so they change nothing.
void on_ending(int signal_number) {
  if (signals.ending_signal == 0) signals.ending_signal = signal_number;
  wake_up();
}

// A fault. The records may be corrupt and the fault may have come inside
// the allocator with its lock held, so nothing is saved and nothing is
// allocated: the terminal is given back, one fixed line goes to standard
// error, and the fault ends the process. The same signal sent by another
// process (kill -SEGV) is no fault: it ends the editor as the other ending
// signals do, with the buffers saved.
void on_fault(int signal_number, siginfo_t* info, void*) {
  leave_guarded_copy_on_fault(signal_number, info);  // a journal page the disk refused: not the editor's fault
  if (info && info->si_code <= 0 && info->si_pid != ::getpid()) {
    on_ending(signal_number);
    return;
  }
  ::signal(signal_number, SIG_DFL);  // a fault in here ends the process at once
  bool was_armed = signals.armed;
  give_terminal_back();
  if (was_armed) write_all(2, fault_message, sizeof fault_message - 1);
  end_by(signal_number);
}

// Nothing that ends or stops the editor from outside is obeyed from here
// on: it stays pending while the editor saves on its way out.
void hold_ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : ending_signals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  for (int s : fault_signals) sigaddset(&set, s);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void on_suspend(int) {
  int saved_errno = errno;
  bool was_armed = signals.armed;
  give_terminal_back();
  take_default_action(SIGTSTP);
  // Stopped here until continued; the handler runs on with SIGTSTP held.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  struct sigaction action {};
  action.sa_handler = on_suspend;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTSTP, &action, nullptr);
  if (was_armed) take_terminal_again();
  errno = saved_errno;
}

// Continued after a stop the editor did not see coming (SIGSTOP): the
// shell may have changed the terminal's mode meanwhile.
void on_continue(int) {
  if (!signals.armed) return;
  int saved_errno = errno;
  ::tcsetattr(signals.in_fd, TCSADRAIN, &signals.raw);
  signals.resize_pending = 1;
  errno = saved_errno;
  wake_up();
}

void install_handlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a signal wakes the wait for a key
  action.sa_handler = on_resize;
  ::sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = on_ending;
  for (int s : ending_signals) ::sigaction(s, &action, nullptr);
  // The real-time signals end a process by default too.
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) ::sigaction(s, &action, nullptr);
  action.sa_handler = on_suspend;
  ::sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = on_continue;
  ::sigaction(SIGCONT, &action, nullptr);
  struct sigaction fault {};
  sigemptyset(&fault.sa_mask);
  fault.sa_sigaction = on_fault;
  fault.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  for (int s : fault_signals) ::sigaction(s, &fault, nullptr);
  // A write past a size limit or into a closed pipe fails with an error the
  // editor reports, instead of ending it halfway through a save.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void remove_handlers() {
  ::signal(SIGWINCH, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
  for (int s : ending_signals) ::signal(s, SIG_DFL);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) ::signal(s, SIG_DFL);
  for (int s : fault_signals) ::signal(s, SIG_DFL);
}

// A stack of its own for the fault handler, so a stack overflow can still
// give the terminal back.
void install_fault_stack() {
  if (signals.fault_stack.empty()) signals.fault_stack.resize(1 << 16);
  stack_t alternate{};
  alternate.ss_sp = signals.fault_stack.data();
  alternate.ss_size = signals.fault_stack.size();
  ::sigaltstack(&alternate, nullptr);
}

}  // namespace

bool locale_is_utf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

PosixConsole::~PosixConsole() { close(); }

TerminalDescription PosixConsole::identify_terminal() {
  TerminalDescription description = describe_terminal(std::getenv("TERM"));
  std::string problem = terminal_problem(description);
  if (!problem.empty()) {
    problem += '\n';
    write_all(2, problem.data(), problem.size());
  }
  for (const TerminalKey& key : description.keys) decoder_.add_key(key.sequence, key.code);
  return description;
}

void PosixConsole::set_screen_controls(const ScreenControls& controls) {
  keep(enter_sequence, controls.enter);
  keep(leave_sequence, controls.leave);
  keep(mouse_off, controls.mouse_off);
  keep(mouse_presses, controls.mouse_presses);
  keep(mouse_moves, controls.mouse_moves);
  keep(paste_on, controls.paste_on);
  keep(paste_off, controls.paste_off);
}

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
  signals.in_fd = in_;
  signals.out_fd = out_;
  signals.saved = saved_;
  signals.raw = raw;
  signals.mouse_mode = 0;
  signals.bracketed_paste = 0;
  signals.resize_pending = 0;
  signals.ending_signal = 0;
  signals.armed = 1;
  install_fault_stack();
  if (signals.wake_read < 0) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
      signals.wake_read = wake[0];
      signals.wake_write = wake[1];
    }
  }
  install_handlers();
  if (::tcsetattr(in_, TCSADRAIN, &raw) != 0) {
    signals.armed = 0;
    remove_handlers();
    return false;
  }
  raw_ = true;
  send_control(out_, enter_sequence);
  return true;
}

void PosixConsole::close() {
  if (!raw_) return;
  set_mouse_reporting(0);
  set_bracketed_paste(false);
  send_control(out_, leave_sequence);
  ::tcsetattr(in_, TCSADRAIN, &saved_);
  signals.armed = 0;
  remove_handlers();
  raw_ = false;
}

void PosixConsole::hand_over() {
  if (!raw_) return;
  give_terminal_back();
}

void PosixConsole::take_back(bool wait_for_key) {
  if (!raw_ || signals.armed) return;
  if (wait_for_key) {
    ::tcsetattr(in_, TCSADRAIN, &signals.raw);
    // One key is dropped, whole (an escape sequence or a mouse report is one
    // key); keys typed after it stay for the editor.
    while (pending_.empty()) {
      check_signals();
      fill(50);  // a real wait, so a lone ESC counts as a key
    }
    bool paste = pending_.front().key == KEY_PASTE;
    pending_.pop_front();
    std::string dropped;
    if (paste)
      while (read_paste(dropped)) {}
  }
  take_terminal_again();
  check_signals();
}

void PosixConsole::write(const char* data, size_t count) { write_all(out_, data, count); }

TerminalAnswers PosixConsole::ask(const std::string& question, int timeout_ms) {
  TerminalAnswers answers;
  if (!raw_) return answers;
  write_all(out_, question.data(), question.size());
  answers.asked = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string heard;
  while (true) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd poller{in_, POLLIN, 0};
    int ready = ::poll(&poller, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(poller.revents & POLLIN)) break;
    char chunk[256];
    ssize_t got = ::read(in_, chunk, sizeof chunk);
    if (got <= 0) break;
    heard.append(chunk, static_cast<size_t>(got));
    // Answers are short: a terminal that floods this with bytes is not answering.
    if (heard.size() > 4096) break;
    std::string rest = heard;
    TerminalAnswers found;
    if (take_answers(rest, found)) break;
  }
  take_answers(heard, answers);
  decoder_.feed(reinterpret_cast<const unsigned char*>(heard.data()), heard.size(), pending_);
  return answers;
}

void PosixConsole::set_mouse_reporting(int mode) {
  if (!raw_ || mode == mouse_mode_) return;
  signals.mouse_mode = mode;  // first, as for the paste mode
  mouse_mode_ = mode;
  send_mouse_mode(out_, mode);
}

void PosixConsole::set_bracketed_paste(bool on) {
  if (!raw_ || on == bracketed_paste_) return;
  // The handlers learn of it first: a stop that comes just after the
  // terminal was told must still find it to undo.
  signals.bracketed_paste = on;
  bracketed_paste_ = on;
  send_control(out_, on ? paste_on : paste_off);
}

size_t PosixConsole::fill(int timeout_ms) {
  pollfd pollers[2] = {{in_, POLLIN, 0}, {signals.wake_read, POLLIN, 0}};
  pollfd& poller = pollers[0];
  int ready = ::poll(pollers, signals.wake_read >= 0 ? 2 : 1, timeout_ms);
  if (ready < 0) return 0;  // a signal: the caller looks at the flags
  if (pollers[1].revents & POLLIN) {
    char drained[64];
    while (::read(signals.wake_read, drained, sizeof drained) > 0) {}
    if (!(poller.revents & (POLLIN | POLLHUP | POLLERR))) return 0;  // the caller looks at the flags
  }
  if (ready == 0) {
    // Only a real wait decides that an escape sequence has ended.
    if (timeout_ms > 0 && decoder_.waiting()) decoder_.timeout(pending_);
    return 0;
  }
  unsigned char chunk[4096];
  ssize_t got = ::read(in_, chunk, sizeof chunk);
  if (got < 0) {
    if (errno == EIO) end_from_outside(SIGHUP);  // the terminal's other end has closed
    return 0;
  }
  if (got == 0 || (poller.revents & (POLLHUP | POLLERR) && !(poller.revents & POLLIN))) end_from_outside(SIGHUP);
  decoder_.feed(chunk, static_cast<size_t>(got), pending_);
  return static_cast<size_t>(got);
}

void PosixConsole::end_from_outside(int signal_number) {
  hold_ending_signals();
  close();
  if (ending_handler_) ending_handler_();
  // A hang-up ends with status 1, as it always has; any other signal ends
  // the editor as it would have ended it.
  if (signal_number == SIGHUP) std::_Exit(1);
  end_by(signal_number);
}

void PosixConsole::check_signals() {
  if (signals.ending_signal) end_from_outside(signals.ending_signal);
}

InputEvent PosixConsole::read_event() {
  while (pending_.empty()) {
    check_signals();
    int rows = 0;
    int cols = 0;
    if (resize_handler_ && take_resize(rows, cols)) resize_handler_(rows, cols);
    fill(decoder_.waiting() ? decoder_.wait_ms() : -1);
  }
  InputEvent event = pending_.front();
  pending_.pop_front();
  return event;
}

bool PosixConsole::wait_for_input(int timeout_ms) {
  check_signals();
  if (!pending_.empty()) return true;
  fill(timeout_ms < 0 ? 0 : timeout_ms);
  return !pending_.empty();
}

bool PosixConsole::event_waiting() {
  check_signals();
  if (pending_.empty()) fill(0);
  return !pending_.empty();
}

bool PosixConsole::read_paste(std::string& piece) {
  return decoder_.read_paste(piece, [this](bool wait) {
    check_signals();
    // A paste may pause as long as a string; fill ends it with what it
    // has when its end marker does not come by then.
    return fill(wait ? decoder_.wait_ms() : 0);
  });
}

bool PosixConsole::take_resize(int& rows, int& cols) {
  if (!signals.resize_pending) return false;
  signals.resize_pending = 0;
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
