#include "system/terminal_answers.h"

#include <vector>

namespace bp {

namespace {

// The numbers of a CSI sequence's parameters, from text[from] up to a byte
// that is neither a digit nor ";"; false when one is missing or too long.
bool read_numbers(const std::string& text, size_t& at, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  int digits = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c >= '0' && c <= '9') {
      if (++digits > 5) return false;
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      if (digits == 0) return false;
      numbers.push_back(0);
      digits = 0;
    } else {
      return digits > 0;
    }
  }
  return false;
}

}  // namespace

bool take_answers(std::string& bytes, TerminalAnswers& answers) {
  std::string rest;
  bool cursor_came = false;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.compare(at, 2, "\x1b[") != 0) {
      rest += bytes[at++];
      continue;
    }
    size_t end = at + 2;
    bool report = end < bytes.size() && bytes[end] == '?';
    if (report) ++end;
    std::vector<int> numbers;
    bool read = read_numbers(bytes, end, numbers);
    if (read && report && numbers.size() == 2 && numbers[0] == 2027 && bytes.compare(end, 2, "$y") == 0) {
      answers.grapheme_mode = numbers[1];
      at = end + 2;
    } else if (read && !report && numbers.size() == 2 && end < bytes.size() && bytes[end] == 'R') {
      answers.cursor_row = numbers[0];
      answers.cursor_column = numbers[1];
      cursor_came = true;
      at = end + 1;
    } else {
      rest += bytes[at++];
    }
  }
  bytes = std::move(rest);
  return cursor_came;
}

}  // namespace bp
