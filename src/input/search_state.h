// The search state the whole editor shares: the pattern and replacement as
// typed, what they compile to, and the record of the last match.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/records.h"

namespace bp {

// Patterns and replacements hold at most this many characters.
constexpr size_t PATTERN_LIMIT = 127;

// Text taken from a buffer: its lines, joined by line breaks. A carriage
// return or a NUL byte inside a line stays what it is, so the text goes
// back into a buffer exactly as it came out.
struct BufferText {
  std::vector<std::string> lines{std::string()};

  int64_t length() const;
  // The form a macro sees: line breaks as carriage returns.
  std::string as_value() const;
  void clear() { lines.assign(1, std::string()); }
};

// MAGIC pattern elements: a kind in the low byte, closure bits above it.
enum ElementKind : int {
  ELEMENT_END = 0,
  ELEMENT_LITERAL = 2,
  ELEMENT_ANY = 3,
  ELEMENT_CLASS = 4,
  ELEMENT_NOT_CLASS = 5,
  ELEMENT_LINE_START = 6,
  ELEMENT_LINE_END = 7,
  ELEMENT_GROUP_START = 8,
  ELEMENT_GROUP_END = 9,
};
constexpr int CLOSURE_MANY = 0x100;      // zero or more
constexpr int CLOSURE_SOME = 0x200;      // one or more
constexpr int CLOSURE_OPTIONAL = 0x400;  // zero or one
constexpr int ELEMENT_KIND_MASK = 0xFF;

// Character c is a member when bit (c & 7) of byte c / 8 is set.
using ClassMap = std::array<unsigned char, 32>;

// Members of a class beyond the map, with $utf8 on: ranges of code points
// (and of LONE_BYTE + a byte that is not valid UTF-8), ends included.
using ClassRanges = std::vector<std::pair<int32_t, int32_t>>;

struct PatternElement {
  int kind = ELEMENT_END;
  int value = 0;  // the literal character (a code point with $utf8 on) or the group number
  std::shared_ptr<const ClassMap> members;
  std::shared_ptr<const ClassRanges> ranges;
};

constexpr int GROUP_LIMIT = 9;

// Replacement elements.
constexpr int REPLACE_TEXT = 1;
constexpr int REPLACE_GROUP = 10;
constexpr int REPLACE_MATCH = 11;

struct ReplacementElement {
  int kind = REPLACE_TEXT;
  std::string text;  // typed text: a carriage return breaks the line
  int group = 0;
};

struct SearchState {
  std::string pattern;      // $search, as typed
  std::string reversed;     // the pattern backward, for backward scans
  std::string replacement;  // $replace, as typed
  int64_t pattern_length = 0;

  // The MAGIC form of the pattern; has_magic when it holds any metacharacter.
  bool has_magic = false;
  std::vector<PatternElement> compiled;
  std::vector<PatternElement> reversed_compiled;
  int group_count = 0;

  // The work the last MAGIC scan did: one step for each way of matching
  // carried over a character, and one for each place passed. It grows with
  // the pattern's length times the text's, never faster.
  int64_t scan_steps = 0;

  // The last match: where it starts in text order and how many characters
  // it covers (a line end counts one).
  Position match_start;
  int64_t match_length = 0;
  BufferText match;                                // $match
  std::array<BufferText, GROUP_LIMIT + 1> groups;  // groups 1 to 9 of the last MAGIC match
  // Where each group of the MAGIC match being recorded starts and ends.
  std::array<Position, 2 * (GROUP_LIMIT + 1)> group_bounds{};

  // The MAGIC form of the replacement.
  bool replacement_is_magic = false;
  std::vector<ReplacementElement> compiled_replacement;
  // query-replace-string's one step back: the text it replaced last.
  BufferText undo_text;
  int64_t inserted_length = 0;
};

}  // namespace bp
