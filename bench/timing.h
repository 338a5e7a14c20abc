// Wall-clock time of a piece of work, for the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace bench_support {

inline double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A size of a benchmark's work: as given, or a thousandth of it (at least 1)
// with $BRINDLEPEN_BENCH_SMALL set, as CI runs every benchmark once only to
// see that it still builds and runs.
inline int scaled(int size) {
  const char* small = std::getenv("BRINDLEPEN_BENCH_SMALL");
  return small && *small ? std::max(size / 1000, 1) : size;
}

}  // namespace bench_support
