// What the terminal's terminfo entry says about it: whether the editor can
// run there at all, its alternate screen, whether it reports the mouse, and
// the sequences its keys send.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace bp {

struct TerminalKey {
  std::string sequence;
  int code;  // the KeyCode of the extended key group
};

// The entry's strings for drawing, padding removed, worked out once; an
// empty one is not in the entry (or not in a form used here) and the
// driver's ANSI form stands in for it.
struct DrawingStrings {
  // The cursor move: move_before, a number, move_between, a number,
  // move_after; the numbers are the row and column from 0 plus their bases,
  // the column first where column_first. Not known: move_before is empty.
  std::string move_before;
  std::string move_between;
  std::string move_after;
  int row_base = 0;
  int column_base = 0;
  bool column_first = false;
  std::string erase_line;   // el
  std::string erase_below;  // ed, or clear (the driver erases below from the top corner only)
  std::string reset;        // sgr0
  std::string bold;
  std::array<std::string, 8> foreground;  // setaf 0-7
  std::array<std::string, 8> background;  // setab 0-7
};

struct TerminalDescription {
  enum class Found {
    entry,     // the entry was read
    no_entry,  // none here (a name newer than the terminfo database): xterm's sequences are assumed
    refused,   // no TERM, or a terminal that cannot move the cursor
  };
  Found found = Found::no_entry;
  std::string name;
  // The entry's alternate screen, padding removed; empty when it has none.
  std::string enter_alternate;
  std::string leave_alternate;
  bool mouse = false;  // the entry has a mouse key (kmous)
  int colours = 8;     // the entry's colours; an xterm's 8 without one
  std::vector<TerminalKey> keys;
  DrawingStrings drawing;
};

// Reads the entry of the terminal named (TERM's value; null when unset).
TerminalDescription describe_terminal(const char* name);

// What to tell the user about a terminal refused or without an entry, on
// one line; empty for one that was read. Bytes of the name that could
// steer the terminal show as "?".
std::string terminal_problem(const TerminalDescription& description);

}  // namespace bp
