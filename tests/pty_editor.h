// The real program in a pseudo-terminal, typed at as a user types in xterm,
// with a fresh empty HOME that is also its current directory. Its journals
// of unsaved edits go under that HOME, or under state_home when one is given.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "screen_model.h"

namespace bp::test {

using namespace std::chrono_literals;

class PtyEditor {
 public:
  // With job_control, the editor runs under a small stand-in for a shell, in
  // a process group of its own, as a shell runs a job: only then can it stop.
  explicit PtyEditor(int rows = 25, int cols = 80, std::vector<std::string> arguments = {}, bool job_control = false,
                     std::string program = BRINDLEPEN_BINARY, std::string locale = "C.UTF-8",
                     const char* term = "xterm-256color",  // null: TERM unset
                     std::string state_home = {})
      : model(rows, cols), program_(std::move(program)) {
    int report[2] = {-1, -1};
    if (job_control && ::pipe(report) != 0) return;
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::tcgetattr(slave_, &before);
    home_ = "/tmp/brindlepen-pty-XXXXXX";
    if (!::mkdtemp(home_.data())) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      ::dup2(slave_, 2);
      ::close(master_);
      ::setenv("HOME", home_.c_str(), 1);
      ::setenv("LC_ALL", locale.c_str(), 1);
      if (state_home.empty()) ::unsetenv("XDG_STATE_HOME");
      else ::setenv("XDG_STATE_HOME", state_home.c_str(), 1);
      if (term) ::setenv("TERM", term, 1);
      else ::unsetenv("TERM");
      ::chdir(home_.c_str());
      if (job_control) run_as_job(report[1], program_);
      std::vector<char*> argv{const_cast<char*>("brindlepen")};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program_.c_str(), argv.data());
      ::_exit(127);
    }
    if (job_control) {
      ::close(report[1]);
      report_ = report[0];
      if (::read(report_, &editor_pid_, sizeof editor_pid_) != sizeof editor_pid_) editor_pid_ = -1;
    } else {
      editor_pid_ = pid_;
    }
  }
  ~PtyEditor() {
    if (pid_ > 0 && !exited_) {
      if (editor_pid_ > 0 && editor_pid_ != pid_) ::kill(editor_pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (report_ >= 0) ::close(report_);
    ::close(master_);
    ::close(slave_);
    std::string command = "rm -rf " + home_;
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << home_;
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads the program's output until the condition holds or five seconds pass.
  bool wait_for(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      read_some(20);
    }
    return true;
  }

  void read_some(int timeout_ms) {
    pollfd poller{master_, POLLIN, 0};
    if (::poll(&poller, 1, timeout_ms) <= 0) return;
    char chunk[8192];
    ssize_t got = ::read(master_, chunk, sizeof chunk);
    if (got > 0) {
      std::string bytes(chunk, static_cast<size_t>(got));
      output.append(bytes);
      model.feed(bytes);
      // The terminal answers the program's questions, as libvterm would or
      // as the test scripts it.
      std::string answers = model.take_answers();
      if (answer) {
        answers.clear();
        for (const char* question : {"\x1b[?2027$p", "\x1b[6n"})
          if (bytes.find(question) != std::string::npos) answers += answer(question);
      }
      if (!answers.empty() && master_ >= 0) send(answers);
    }
  }

  void resize(int rows, int cols) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    model.resize(rows, cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }

  // Waits for the program to end; its wait status as waitpid gives it, or -1.
  int wait_ending() { return wait_status(); }
  // Waits for the program to end; its exit status, or -1.
  int wait_exit() {
    int status = wait_status();
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Waits for the program to end; the signal that ended it, or -1.
  int wait_signal() {
    int status = wait_status();
    return status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }
  // Waits for the program to stop, as its shell sees it; true when it did.
  bool wait_stopped() {
    for (int i = 0; i < 500; ++i) {
      pollfd poller{report_, POLLIN, 0};
      char stopped = 0;
      if (::poll(&poller, 1, 0) == 1 && ::read(report_, &stopped, 1) == 1) return stopped == 'S';
      read_some(10);
    }
    return false;
  }

  bool row_is(int row, const std::string& text) {
    return wait_for([&] { return model.row(row) == text; });
  }

  void kill_with(int signal_number) {
    ASSERT_GT(editor_pid_, 0);  // never kill(-1)
    ::kill(editor_pid_, signal_number);
  }
  // The terminal goes away, as when its window is closed.
  void hang_up() {
    ::close(master_);
    master_ = -1;
  }
  const std::string& home() const { return home_; }
  pid_t pid() const { return editor_pid_; }
  std::string read_file(const std::string& name) {
    std::ifstream in(home_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  termios settings() {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }

  test::ScreenModel model;
  // A scripted terminal's answer to each question the program asks (the
  // mode 2027 query, the cursor position request); empty: libvterm's own.
  std::function<std::string(const std::string& question)> answer;
  std::string output;
  termios before{};

 private:
  // The stand-in shell: the editor in a process group of its own, in the
  // foreground; its stops reported on the pipe; its exit status passed on.
  [[noreturn]] static void run_as_job(int report, const std::string& program) {
    ::signal(SIGTTOU, SIG_IGN);
    pid_t editor = ::fork();
    if (editor == 0) {
      // As a shell does, in the child too, so the editor never starts in the background.
      ::setpgid(0, 0);
      ::tcsetpgrp(0, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::close(report);
      ::execl(program.c_str(), "brindlepen", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(editor, editor);
    ::tcsetpgrp(0, editor);
    if (::write(report, &editor, sizeof editor) != sizeof editor) ::_exit(126);
    while (true) {
      int status = 0;
      if (::waitpid(editor, &status, WUNTRACED) != editor) ::_exit(125);
      if (WIFSTOPPED(status)) {
        if (::write(report, "S", 1) != 1) ::_exit(124);
        continue;
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
  }

  int wait_status() {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        read_some(10);
        return status;
      }
      read_some(10);
    }
    return -1;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  pid_t editor_pid_ = -1;
  int report_ = -1;
  bool exited_ = false;
  std::string home_;
  std::string program_;
};

}  // namespace bp::test
