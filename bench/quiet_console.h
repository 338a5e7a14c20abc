// A terminal that takes everything and types nothing, for the benchmarks.
#pragma once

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

}  // namespace bench_support
