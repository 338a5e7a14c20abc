// The Linux terminal: raw mode, the alternate screen, mouse reporting,
// decoding of key sequences, and the terminal given back on every way out.
#pragma once

#include <termios.h>

#include <deque>
#include <functional>

#include "system/console.h"
#include "system/key_decoder.h"

namespace bp {

class PosixConsole : public Console {
 public:
  PosixConsole(int input_fd = 0, int output_fd = 1) : in_(input_fd), out_(output_fd) {}
  ~PosixConsole() override;
  TerminalDescription identify_terminal() override;
  void set_screen_controls(const ScreenControls& controls) override;
  bool open() override;
  void close() override;
  TerminalAnswers ask(const std::string& question, int timeout_ms) override;
  void write(const char* data, size_t count) override;
  InputEvent read_event() override;
  bool event_waiting() override;
  bool size(int& rows, int& cols) override;
  void set_resize_handler(std::function<void(int, int)> handler) override { resize_handler_ = std::move(handler); }
  void set_ending_handler(std::function<void()> handler) override { ending_handler_ = std::move(handler); }
  bool take_resize(int& rows, int& cols) override;
  void set_mouse_reporting(int mode) override;
  void set_bracketed_paste(bool on) override;
  bool read_paste(std::string& piece) override;
  bool wait_for_input(int timeout_ms) override;
  void hand_over() override;
  void take_back(bool wait_for_key) override;

 private:
  // Reads and decodes what the terminal has sent, waiting up to
  // timeout_ms: the number of bytes read.
  size_t fill(int timeout_ms);

  int in_;
  int out_;
  bool raw_ = false;
  int mouse_mode_ = 0;
  bool bracketed_paste_ = false;
  termios saved_{};
  KeyDecoder decoder_;
  std::deque<InputEvent> pending_;
  std::function<void(int, int)> resize_handler_;
  std::function<void()> ending_handler_;

  // Acts on a signal that ends the editor, if one has come.
  void check_signals();
  // The terminal is gone or a signal ends the editor: further signals are
  // held back, the terminal is given back, what can be saved is saved, then
  // the program ends.
  [[noreturn]] void end_from_outside(int signal_number);
};

// True when the locale's character set is UTF-8.
bool locale_is_utf8();

}  // namespace bp
