#include "system/terminal_description.h"

#include <algorithm>

#include "system/key_codes.h"

// The terminfo library's header defines many short macros; it comes last.
#include <term.h>

namespace bp {

namespace {

// A string without its padding ("$<5>"), which only slow hardware
// terminals ever needed.
std::string without_padding(const char* value) {
  std::string text;
  for (const char* at = value; *at; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = at + 2;
      while (*end && *end != '>') ++end;
      if (*end == '>') {
        at = end;
        continue;
      }
    }
    text += *at;
  }
  return text;
}

// The entry's string for a capability, padding removed; empty when absent.
std::string capability(const char* name) {
  const char* value = ::tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return without_padding(value);
}

// A parameterized capability with its parameters filled in.
std::string filled(const std::string& pattern, int first, int second = 0) {
  const char* value = ::tiparm(pattern.c_str(), first, second);
  return value ? without_padding(value) : std::string();
}

// The entry's cursor move as two decimal numbers between fixed strings,
// found by filling it in with numbers that cannot be mistaken, and kept
// only when it then gives what the entry gives for other places too.
void learn_cursor_move(const std::string& cup, DrawingStrings& drawing) {
  constexpr int row = 1111;
  constexpr int column = 2222;
  std::string sample = filled(cup, row, column);
  for (int row_base : {0, 1}) {
    for (int column_base : {0, 1}) {
      std::string row_text = std::to_string(row + row_base);
      std::string column_text = std::to_string(column + column_base);
      size_t row_at = sample.find(row_text);
      size_t column_at = sample.find(column_text);
      if (row_at == std::string::npos || column_at == std::string::npos) continue;
      DrawingStrings found;
      found.row_base = row_base;
      found.column_base = column_base;
      found.column_first = column_at < row_at;
      size_t first_at = std::min(row_at, column_at);
      size_t second_at = std::max(row_at, column_at);
      size_t first_size = found.column_first ? column_text.size() : row_text.size();
      found.move_before = sample.substr(0, first_at);
      found.move_between = sample.substr(first_at + first_size, second_at - first_at - first_size);
      found.move_after = sample.substr(second_at + (found.column_first ? row_text.size() : column_text.size()));
      auto made = [&found](int r, int c) {
        std::string first = std::to_string(found.column_first ? c + found.column_base : r + found.row_base);
        std::string second = std::to_string(found.column_first ? r + found.row_base : c + found.column_base);
        return found.move_before + first + found.move_between + second + found.move_after;
      };
      if (found.move_before.empty() || made(0, 0) != filled(cup, 0, 0) || made(23, 79) != filled(cup, 23, 79) ||
          made(9, 100) != filled(cup, 9, 100))
        continue;
      drawing.move_before = found.move_before;
      drawing.move_between = found.move_between;
      drawing.move_after = found.move_after;
      drawing.row_base = row_base;
      drawing.column_base = column_base;
      drawing.column_first = found.column_first;
      return;
    }
  }
}

DrawingStrings drawing_strings() {
  DrawingStrings drawing;
  learn_cursor_move(capability("cup"), drawing);
  drawing.erase_line = capability("el");
  drawing.erase_below = capability("ed");
  if (drawing.erase_below.empty()) drawing.erase_below = capability("clear");
  drawing.reset = capability("sgr0");
  drawing.bold = capability("bold");
  std::string foreground = capability("setaf");
  std::string background = capability("setab");
  // Colours come as a whole set or not at all, so no mix of the entry's and
  // the ANSI forms is ever sent.
  if (!foreground.empty() && !background.empty() && !drawing.reset.empty() && !drawing.bold.empty()) {
    for (int colour = 0; colour < 8; ++colour) {
      drawing.foreground[static_cast<size_t>(colour)] = filled(foreground, colour);
      drawing.background[static_cast<size_t>(colour)] = filled(background, colour);
    }
  } else {
    drawing.reset.clear();
    drawing.bold.clear();
  }
  return drawing;
}

struct KeyCapability {
  const char* name;
  int code;
};

// Keys by the editor's names for them; the function keys past F12 are
// the shifted F1-F12, as xterm and most entries number them.
constexpr KeyCapability key_capabilities[] = {
    {"khome", KEY_FN | 'a'},
    {"kcuu1", KEY_FN | 'b'},
    {"kpp", KEY_FN | 'c'},
    {"kcub1", KEY_FN | 'd'},
    {"kb2", KEY_FN | 'e'},
    {"kcuf1", KEY_FN | 'f'},
    {"kend", KEY_FN | 'g'},
    {"kcud1", KEY_FN | 'h'},
    {"knp", KEY_FN | 'i'},
    {"kich1", KEY_FN | 'j'},
    {"kdch1", KEY_FN | 'k'},
    {"kf1", KEY_FN | '1'},
    {"kf2", KEY_FN | '2'},
    {"kf3", KEY_FN | '3'},
    {"kf4", KEY_FN | '4'},
    {"kf5", KEY_FN | '5'},
    {"kf6", KEY_FN | '6'},
    {"kf7", KEY_FN | '7'},
    {"kf8", KEY_FN | '8'},
    {"kf9", KEY_FN | '9'},
    {"kf10", KEY_FN | '0'},
    {"kf11", KEY_FN | '-'},
    {"kf12", KEY_FN | '='},
    {"kf13", KEY_SHIFT | KEY_FN | '1'},
    {"kf14", KEY_SHIFT | KEY_FN | '2'},
    {"kf15", KEY_SHIFT | KEY_FN | '3'},
    {"kf16", KEY_SHIFT | KEY_FN | '4'},
    {"kf17", KEY_SHIFT | KEY_FN | '5'},
    {"kf18", KEY_SHIFT | KEY_FN | '6'},
    {"kf19", KEY_SHIFT | KEY_FN | '7'},
    {"kf20", KEY_SHIFT | KEY_FN | '8'},
    {"kf21", KEY_SHIFT | KEY_FN | '9'},
    {"kf22", KEY_SHIFT | KEY_FN | '0'},
    {"kf23", KEY_SHIFT | KEY_FN | '-'},
    {"kf24", KEY_SHIFT | KEY_FN | '='},
    {"kHOM", KEY_SHIFT | KEY_FN | 'a'},
    {"kLFT", KEY_SHIFT | KEY_FN | 'd'},
    {"kRIT", KEY_SHIFT | KEY_FN | 'f'},
    {"kEND", KEY_SHIFT | KEY_FN | 'g'},
    {"kcbt", KEY_SHIFT | KEY_CTRL | 'I'},
};

// A name as it may be shown: no byte of it steers the terminal.
std::string printable(const std::string& name) {
  std::string shown;
  for (char c : name.substr(0, 64)) {
    unsigned char byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte >= 0x7F ? '?' : c;
  }
  return shown;
}

}  // namespace

TerminalDescription describe_terminal(const char* name) {
  TerminalDescription description;
  if (name == nullptr || *name == '\0') {
    description.found = TerminalDescription::Found::refused;
    return description;
  }
  description.name = name;
  int result = 0;
  if (::setupterm(const_cast<char*>(name), -1, &result) != 0) {
    // Not in the database here: a newer terminal's name, most likely one
    // that speaks xterm's language. A generic entry ("dumb") is refused
    // below as one that cannot move the cursor.
    description.found = TerminalDescription::Found::no_entry;
    return description;
  }
  bool paper = ::tigetflag(const_cast<char*>("hc")) > 0;
  bool can_move = !capability("cup").empty() && !paper;
  if (!can_move) {
    description.found = TerminalDescription::Found::refused;
  } else {
    description.found = TerminalDescription::Found::entry;
    description.enter_alternate = capability("smcup");
    description.leave_alternate = capability("rmcup");
    if (description.enter_alternate.empty() || description.leave_alternate.empty()) {
      description.enter_alternate.clear();
      description.leave_alternate.clear();
    }
    description.mouse = !capability("kmous").empty();
    description.drawing = drawing_strings();
    description.colours = std::max(::tigetnum(const_cast<char*>("colors")), 0);
    for (const KeyCapability& key : key_capabilities) {
      std::string sequence = capability(key.name);
      // A key that sends one byte is that byte (a control key) to the editor.
      if (sequence.size() >= 2 && sequence[0] == '\x1b') description.keys.push_back({sequence, key.code});
    }
  }
  ::del_curterm(cur_term);
  return description;
}

std::string terminal_problem(const TerminalDescription& description) {
  switch (description.found) {
    case TerminalDescription::Found::entry: return {};
    case TerminalDescription::Found::no_entry:
      return "brindlepen: no terminfo entry for TERM=" + printable(description.name) + "; using xterm's sequences";
    case TerminalDescription::Found::refused:
      if (description.name.empty()) return "brindlepen: TERM is not set; set it to the name of your terminal";
      return "brindlepen: the terminal TERM=" + printable(description.name) +
             " cannot move the cursor; a full-screen editor needs one that can";
  }
  return {};
}

}  // namespace bp
