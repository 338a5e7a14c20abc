// Wall-clock time of a piece of work, for the benchmarks.
#pragma once

#include <chrono>
#include <functional>

namespace bench_support {

inline double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench_support
