// The results of the editor's work, from the line primitives up to commands.
#pragma once

namespace bp {

// FALSE: the work cannot be done. ABORT: the user aborted.
constexpr int FALSE = 0;
constexpr int TRUE = 1;
constexpr int ABORT = 2;

// A count the other way round; the most negative count, which has no
// opposite, becomes the largest.
constexpr int opposite(int n) { return n == -2147483647 - 1 ? 2147483647 : -n; }

}  // namespace bp
