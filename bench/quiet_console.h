// A terminal that takes everything and types nothing, for the benchmarks.
#pragma once

#include "system/console.h"

namespace bench_support {

class QuietConsole : public bp::Console {
 public:
  bool open() override { return true; }
  void close() override {}
  void write(const char*, size_t) override {}
  int read_byte() override { return 7; }
  // True while a paste arrives: the display waits for the keys to end.
  bool byte_waiting() override { return pasting; }
  bool size(int& rows, int& cols) override {
    rows = 25;
    cols = 80;
    return true;
  }
  bool pasting = false;
};

}  // namespace bench_support
