/*
 * Splits a command line into reply tokens one at a time, the caller's cursor carrying the place
 * from one call to the next.
 */
#include "input/line_tokens.h"

namespace bp {

namespace {

// ~n and ~r both give a carriage return (13), while ~l gives a line feed (10).
char escaped(char c) {
  switch (c) {
    case 'b': return 8;
    case 'f': return 12;
    case 'l': return 10;
    case 'n': return 13;
    case 'r': return 13;
    case 't': return 9;
    default: return c;
  }
}

}  // namespace

// Bytes past capacity - 1 are still consumed, so the cursor ends after the whole token. A quote
// inside an unquoted word also opens quoting, so a"b c" gives a"b c.
std::string next_token(std::string_view line, size_t& cursor, size_t capacity) {
  size_t keep = capacity > 0 ? capacity - 1 : 0;
  while (cursor < line.size() && (line[cursor] == ' ' || line[cursor] == '\t')) ++cursor;
  std::string token;
  bool quoted = false;
  auto take = [&](char c) {
    if (token.size() < keep) token += c;
  };
  while (cursor < line.size()) {
    char c = line[cursor];
    if (c == '~') {
      if (cursor + 1 >= line.size()) {
        ++cursor;  // a "~" at the very end is dropped
        break;
      }
      take(escaped(line[cursor + 1]));
      cursor += 2;
      continue;
    }
    if (quoted && c == '"') {
      ++cursor;
      break;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      ++cursor;
      break;
    }
    if (!quoted && c == '"') quoted = true;
    take(c);
    ++cursor;
  }
  return token;
}

}  // namespace bp
