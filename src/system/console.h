// The byte stream between the terminal driver and the terminal.
//
// Input arrives already decoded into the editor's byte groups: a character
// byte; 0 and two bytes for an extended key; 0 and four bytes for a mouse
// event. The real Linux console and the scripted console of the tests both
// implement this.
#pragma once

#include <cstddef>

namespace bp {

class Console {
 public:
  virtual ~Console() = default;
  // Takes over the terminal; false when there is no terminal to take.
  virtual bool open() = 0;
  // Gives the terminal back as it was found.
  virtual void close() = 0;
  // Writes bytes at once; the driver buffers and calls this at its flush points.
  virtual void write(const char* data, size_t count) = 0;
  // The next input byte; waits for one.
  virtual int read_byte() = 0;
  // True when a byte can be read without waiting.
  virtual bool byte_waiting() = 0;
  // The terminal's size, when known.
  virtual bool size(int& rows, int& cols) {
    (void)rows;
    (void)cols;
    return false;
  }
};

}  // namespace bp
