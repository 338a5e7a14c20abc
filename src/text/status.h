// The results of the editor's work, from the line primitives up to commands.
#pragma once

namespace bp {

// What a command or an operation reports. TRUE: done. FALSE: the work
// cannot be done. ABORT: the user aborted. A result left unlooked-at is a
// compile error, so no failure is dropped by accident; a caller that does
// not care says so with ignore().
enum class [[nodiscard]] Status{FALSE = 0, TRUE = 1, ABORT = 2};
using enum Status;

// Drops a status on purpose.
constexpr void ignore(Status) {}

// A count the other way round; the most negative count, which has no
// opposite, becomes the largest.
constexpr int opposite(int n) { return n == -2147483647 - 1 ? 2147483647 : -n; }

}  // namespace bp
