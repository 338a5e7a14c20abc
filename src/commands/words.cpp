// Words and paragraphs: word motion, case and deletion, wrapping while
// typing, filling and killing paragraphs, counting words.
#include "commands/words.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/editing.h"
#include "commands/motion.h"
#include "commands/regions.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "text/characters.h"
#include "text/columns.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

bool forward(Editor& ed) { return forward_character(ed, false, 1) == TRUE; }
bool backward(Editor& ed) { return backward_character(ed, false, 1) == TRUE; }
bool at_line_end(Editor& ed) { return ed.point().offset >= ed.point().line->used(); }
bool is_blank(int c) { return c == ' ' || c == '\t'; }
// The bytes a one-character move from one place to the other went over.
int64_t bytes_between(const Position& from, const Position& to) {
  return from.line == to.line ? std::abs(to.offset - from.offset) : 1;  // else a line end
}

int point_character(Editor& ed) { return character_at(*ed.point().line, ed.point().offset, ed.settings.utf8); }

void show_from_first_column(Editor& ed) {
  Window& window = *ed.current_window;
  if (window.first_column == 0) return;
  window.first_column = 0;
  window.flags |= WINDOW_MOVE | WINDOW_HARD | WINDOW_MODE;
}

// Changes the case of the character at point and moves on.
bool change_and_move(Editor& ed, bool upper) {
  Position& point = ed.point();
  if (point.offset < point.line->used()) change_character_case(ed, *point.line, point.offset, upper, WINDOW_HARD);
  return forward(ed);
}

Status change_words(Editor& ed, int n, bool first_upper, bool rest_upper) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return FALSE;
  for (int i = 0; i < n; ++i) {
    while (!point_in_word(ed))
      if (!forward(ed)) return FALSE;
    if (!change_and_move(ed, first_upper)) return FALSE;
    while (point_in_word(ed))
      if (!change_and_move(ed, rest_upper)) return FALSE;
  }
  return TRUE;
}

// Where the fill text breaks: a blank past the fill column, or the blank
// before a word that runs past it. A tab counts to the next multiple of 8
// whatever $hardtab says, as the editor always has filled. A word longer
// than the fill column stays whole on a line of its own. With utf8 a
// character other than a control byte counts the columns it shows in.
std::vector<bool> fill_breaks(const std::string& text, int fill_column, const ColumnRule& rule) {
  std::vector<bool> breaks(text.size(), false);
  int column = 0;
  size_t word_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') {
      column = c == ' ' ? column + 1 : (column / 8 + 1) * 8;
      if (column > fill_column) {
        breaks[i] = true;
        column = 0;
      }
      word_start = i + 1;
    } else {
      if (rule.utf8 && c >= 0x80) {
        CharacterShape shape = shape_at(text, static_cast<int>(i), rule);
        column += shape.width;
        i = static_cast<size_t>(shape.end) - 1;
      } else {
        ++column;
      }
      if (column > fill_column && word_start > 0 && !breaks[word_start - 1]) {
        breaks[word_start - 1] = true;
        column = 0;
        i = word_start - 1;  // the word is walked again on its new line
      }
    }
  }
  return breaks;
}

bool has_word_character(Editor& ed, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char u = static_cast<unsigned char>(text[i]);
    if (ed.settings.utf8 && u >= 0x80) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + i;
      CodePoint code = decode_utf8(bytes, static_cast<int>(text.size() - i));
      if (is_word_code(code.value)) return true;
      i += static_cast<size_t>(code.length) - 1;
      continue;
    }
    if (ed.case_tables.is_letter(u) || (u >= '0' && u <= '9') || u == '_') return true;
  }
  return false;
}

}  // namespace

Status previous_word(Editor& ed, bool f, int n) {
  if (n < 0) return next_word(ed, f, opposite(n));
  if (!backward(ed)) return FALSE;
  for (int i = 0; i < n; ++i) {
    while (!point_in_word(ed))
      if (!backward(ed)) return FALSE;
    while (point_in_word(ed))
      if (!backward(ed)) return FALSE;
  }
  return forward_character(ed, false, 1);
}

Status next_word(Editor& ed, bool f, int n) {
  if (n < 0) return previous_word(ed, f, opposite(n));
  for (int i = 0; i < n; ++i) {
    while (point_in_word(ed))
      if (!forward(ed)) return FALSE;
    while (!point_in_word(ed))
      if (!forward(ed)) return FALSE;
  }
  return TRUE;
}

Status end_of_word(Editor& ed, bool f, int n) {
  if (n < 0) return previous_word(ed, f, opposite(n));
  for (int i = 0; i < n; ++i) {
    while (!point_in_word(ed))
      if (!forward(ed)) return FALSE;
    while (point_in_word(ed))
      if (!forward(ed)) return FALSE;
  }
  return TRUE;
}

Status case_word_upper(Editor& ed, bool, int n) { return change_words(ed, n, true, true); }

Status case_word_lower(Editor& ed, bool, int n) { return change_words(ed, n, false, false); }

Status case_word_capitalize(Editor& ed, bool, int n) { return change_words(ed, n, true, false); }

Status delete_next_word(Editor& ed, bool, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return FALSE;
  kill_begin(ed);
  Position start = ed.point();
  int64_t count = 0;  // bytes
  auto step = [&]() {
    Position before = ed.point();
    if (!forward(ed)) return false;
    count += bytes_between(before, ed.point());
    return true;
  };
  while (!point_in_word(ed))
    if (!step()) return FALSE;
  if (n == 0) {
    while (point_in_word(ed))
      if (!step()) return FALSE;
  } else {
    for (int i = 1; i <= n; ++i) {
      while (at_line_end(ed))
        if (!step()) return FALSE;
      while (point_in_word(ed))
        if (!step()) return FALSE;
      if (i < n) {
        while (!point_in_word(ed))
          if (!step()) return FALSE;
      }
    }
    // The blanks after the last word go with it; the buffer's end only ends the walk.
    while ((at_line_end(ed) || is_blank(point_character(ed))) && step()) {}
  }
  ed.point() = start;
  return delete_chars(ed, count, true);
}

Status delete_previous_word(Editor& ed, bool, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n <= 0) return FALSE;
  kill_begin(ed);
  Position before = ed.point();
  if (!backward(ed)) return FALSE;
  int64_t count = 0;  // characters
  int64_t bytes = bytes_between(before, ed.point());
  auto back = [&]() {
    before = ed.point();
    if (!backward(ed)) return false;
    bytes += bytes_between(before, ed.point());
    return true;
  };
  bool at_start = false;
  for (int i = 0; i < n && !at_start; ++i) {
    while (!point_in_word(ed)) {
      ++count;
      if (!back()) return FALSE;
    }
    while (point_in_word(ed)) {
      ++count;
      if (!back()) {
        at_start = true;  // the buffer starts inside the word
        break;
      }
    }
  }
  if (!at_start) {
    before = ed.point();
    if (!forward(ed)) return FALSE;
    bytes -= bytes_between(before, ed.point());
  }
  for (int64_t left = count; left > 0;) {
    int step = static_cast<int>(std::min<int64_t>(left, INT_MAX));
    if (forward_character(ed, false, step) != TRUE) return FALSE;
    left -= step;
  }
  return delete_chars(ed, -bytes, true);
}

Status wrap_word(Editor& ed, bool, int) {
  if (!backward(ed)) return FALSE;
  int64_t count = 0;
  while (!is_blank(point_character(ed))) {
    ++count;
    if (!backward(ed)) return FALSE;
    if (ed.point().offset == 0) {
      // No blank to break at: the line ends here and a new one opens.
      ignore(end_of_line(ed, false, 0));
      return insert_newline(ed);
    }
  }
  Status status = delete_next_character(ed, false, 1);
  if (status != TRUE) return status;
  status = insert_newline(ed);
  if (status != TRUE) return status;
  for (int64_t i = 0; i < count; ++i)
    if (!forward(ed)) return FALSE;
  show_from_first_column(ed);
  return TRUE;
}

Status fill_paragraph(Editor& ed, bool, int) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (ed.settings.fillcol == 0) {
    message_write(ed, "No fill column set");
    return FALSE;
  }
  Buffer& buffer = *ed.current_buffer;
  Line* header = buffer.header;
  Position remembered = ed.point();
  ignore(next_paragraph(ed, false, 1));
  Line* end = ed.point().line == header ? header : ed.point().line->next;
  ignore(previous_paragraph(ed, false, 1));
  Line* first = ed.point().line;
  // The paragraph's text, each line followed by a space; the distance of
  // the remembered point from its end.
  std::string text;
  int64_t distance = 0;
  bool passed_point = false;
  for (Line* line = first; line != end && line != header; line = line->next) {
    if (line == remembered.line) {
      passed_point = true;
      distance = static_cast<int64_t>(line->used()) - remembered.offset + 1;
    } else if (passed_point) {
      distance += line->used() + 1;
    }
    text.append(reinterpret_cast<const char*>(line->text()), static_cast<size_t>(line->used()));
    text += ' ';
  }
  // Nothing to fill (no line, or no word in them): the text stays as it is.
  if (text.empty() || !has_word_character(ed, text)) {
    ed.point() = remembered;
    return TRUE;
  }
  text.pop_back();
  std::vector<bool> breaks = fill_breaks(text, ed.settings.fillcol, ed.settings.text_columns());
  for (Line* line = first; line != end && line != header;) {
    Line* next = line->next;
    remove_line(ed, line);
    line = next;
  }
  ed.point() = {end, 0};
  mark_changed(ed, WINDOW_HARD);
  // The text goes back with its bytes as they were: only the chosen blanks
  // become line breaks.
  Status status = TRUE;
  size_t start = 0;
  for (size_t i = 0; i <= text.size() && status == TRUE; ++i) {
    if (i < text.size() && !breaks[i]) continue;
    status = insert_bytes(ed, std::string_view(text).substr(start, i - start));
    if (status == TRUE && i < text.size()) status = insert_newline(ed);
    start = i + 1;
  }
  if (status == TRUE) {
    // The line break that ends the text: at the end of the buffer the last
    // line has one already.
    if (end == header) forward(ed);
    else ignore(insert_newline(ed));
    // Back by bytes, not characters: the distance was counted in bytes.
    Position& point = ed.point();
    for (int64_t left = distance; left > 0;) {
      if (point.offset >= left) {
        point.offset -= static_cast<int>(left);
        break;
      }
      left -= point.offset + 1;
      if (point.line->prev == header) {
        point.offset = 0;
        break;
      }
      point = {point.line->prev, point.line->prev->used()};
    }
    ed.current_window->flags |= WINDOW_MOVE;
  }
  show_from_first_column(ed);
  return status;
}

Status kill_paragraph(Editor& ed, bool, int n) {
  for (int i = 0; i < n; ++i) {
    ignore(next_paragraph(ed, false, 1));
    ed.current_window->marks[0] = ed.point();
    ignore(previous_paragraph(ed, false, 1));
    ed.point().offset = 0;
    Region region;
    bool empty = compute_region(ed, region) == TRUE && region.size == 0;
    Status status = kill_region(ed, false, 1);
    if (status != TRUE) return status;
    bool took_more = delete_chars(ed, 2, true) == TRUE;
    // Nothing left to kill: further rounds would change nothing.
    if (empty && !took_more) break;
  }
  return TRUE;
}

Status count_words(Editor& ed, bool, int) {
  Region region;
  if (compute_region(ed, region) != TRUE) return FALSE;
  int64_t words = 0;
  int64_t line_ends = 0;
  bool previous_in_word = false;
  Line* line = region.line;
  int offset = region.offset;
  int64_t characters = 0;
  for (int64_t left = region.size; left > 0; ++characters) {
    bool in_word = false;
    if (offset >= line->used()) {
      ++line_ends;
      line = line->next;
      offset = 0;
      --left;
    } else {
      unsigned char c = line->at(offset);
      in_word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (ed.settings.utf8 && c >= 0x80) in_word = is_alphanumeric_code(character_at(*line, offset, true));
      int next = next_character(*line, offset, ed.settings.utf8);
      left -= next - offset;
      offset = next;
    }
    if (in_word && !previous_in_word) ++words;
    previous_in_word = in_word;
  }
  int64_t average = words > 0 ? characters * 100 / words : 0;
  message_write(ed, "Words %D Chars %D Lines %D Avg chars/word %f", words, characters, line_ends + 1, average);
  return TRUE;
}

}  // namespace bp
