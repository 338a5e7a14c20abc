// Terminals that take everything and type nothing, for the benchmarks.
#pragma once

#include <cstddef>

#include "system/console.h"

namespace bench_support {

class QuietConsole : public bp::Console {
 public:
  bool open() override { return true; }
  void close() override {}
  void write(const char*, size_t) override {}
  bp::InputEvent read_event() override { return {bp::ctrl_key('G'), 0, 0}; }
  // True while a paste arrives: the display waits for the keys to end.
  bool event_waiting() override { return pasting; }
  bool size(int& rows, int& cols) override {
    rows = 25;
    cols = 80;
    return true;
  }
  bool pasting = false;
};

// A terminal of a given size whose output is only counted.
class SizedConsole : public bp::Console {
 public:
  SizedConsole(int rows, int cols) : rows_(rows), cols_(cols) {}
  bool open() override { return true; }
  void close() override {}
  void write(const char*, size_t count) override {
    bytes += count;
    ++writes;
  }
  bp::InputEvent read_event() override { return {bp::ctrl_key('G'), 0, 0}; }
  bool event_waiting() override { return false; }
  bool size(int& rows, int& cols) override {
    rows = rows_;
    cols = cols_;
    return true;
  }
  size_t bytes = 0;
  size_t writes = 0;

 private:
  int rows_;
  int cols_;
};

}  // namespace bench_support
