// The terminal's answers to the questions the editor asks it at start:
// whether it knows the grapheme cluster mode (2027), and where its cursor
// is.
#pragma once

#include <string>

namespace bp {

struct TerminalAnswers {
  bool asked = false;  // the question went to the terminal
  // The mode's state as reported (DECRPM): 0 unknown to the terminal, 1 set,
  // 2 reset, 3 always set, 4 always reset; -1 when no report came.
  int grapheme_mode = -1;
  // The cursor position reported (CPR), from 1; -1 when none came.
  int cursor_row = -1;
  int cursor_column = -1;
};

// Takes the answers found in bytes out of them, into answers; what is
// left are keys typed meanwhile. True once a cursor position has come,
// which the terminal sends last.
bool take_answers(std::string& bytes, TerminalAnswers& answers);

}  // namespace bp
