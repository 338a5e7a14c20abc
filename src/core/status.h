// Status values every command returns, the command signature and key codes.
#pragma once

namespace bp {

struct Editor;

// What a command or an operation reports. TRUE: done. FALSE: the work
// cannot be done. ABORT: the user aborted. A result left unlooked-at is a
// compile error, so no failure is dropped by accident; a caller that does
// not care says so with ignore().
enum class [[nodiscard]] Status { FALSE = 0, TRUE = 1, ABORT = 2 };
using enum Status;

// Drops a status on purpose.
constexpr void ignore(Status) {}

// A command: f tells whether a numeric argument was given, n is the count.
using CommandFunction = Status (*)(Editor& ed, bool f, int n);

// A command by name, as the command-name table holds it.
struct CommandEntry {
  const char* name;
  CommandFunction function;
};

// A key: low byte a character, high bits the flags below.
using KeyCode = int;
constexpr KeyCode KEY_CTRL = 0x0100;
constexpr KeyCode KEY_META = 0x0200;
constexpr KeyCode KEY_CTLX = 0x0400;
constexpr KeyCode KEY_FN = 0x0800;
constexpr KeyCode KEY_MOUSE = 0x1000;
constexpr KeyCode KEY_SHIFT = 0x2000;
constexpr KeyCode KEY_ALT = 0x4000;
// Text the terminal marked as pasted: a key of its own whose text comes
// beside it (the group 0, PASTE_GROUP_FLAGS, 'p'); it is data, never a command.
constexpr int PASTE_GROUP_FLAGS = 0x80;
constexpr KeyCode KEY_PASTE = PASTE_GROUP_FLAGS * 256 + 'p';

// A count the other way round; the most negative count, which has no
// opposite, becomes the largest.
constexpr int opposite(int n) { return n == -2147483647 - 1 ? 2147483647 : -n; }

constexpr KeyCode ctrl_key(char c) { return KEY_CTRL | static_cast<unsigned char>(c); }

}  // namespace bp
