// The Linux terminal: raw mode, the alternate screen, buffered writes.
#pragma once

#include <termios.h>

#include <deque>

#include "system/console.h"

namespace bp {

class PosixConsole : public Console {
 public:
  PosixConsole(int input_fd = 0, int output_fd = 1) : in_(input_fd), out_(output_fd) {}
  ~PosixConsole() override;
  bool open() override;
  void close() override;
  void write(const char* data, size_t count) override;
  int read_byte() override;
  bool byte_waiting() override;
  bool size(int& rows, int& cols) override;

 private:
  // Reads what the terminal has sent into pending_, waiting up to timeout_ms.
  bool fill(int timeout_ms);

  int in_;
  int out_;
  bool raw_ = false;
  termios saved_{};
  std::deque<unsigned char> pending_;
};

}  // namespace bp
