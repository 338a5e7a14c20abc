/*
 * Moves point by characters, lines, pages and paragraphs, sets and uses the window's marks, and
 * pages the next window. Each command changes ed.point() and then flags the window (WINDOW_MOVE,
 * or WINDOW_HARD when the top line changes) so the display follows. A negative count runs the
 * opposite command with opposite(n). The buffer's header line closes the ring of lines: forward
 * walks stop on it, and backward walks stop on the line after it.
 */
#include "commands/motion.h"

#include <algorithm>
#include <utility>

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "macro/values.h"
#include "text/characters.h"
#include "text/columns.h"
#include "windows/windows.h"

namespace bp {

namespace {

void set_moved(Editor& ed) { ed.current_window->flags |= WINDOW_MOVE; }

// Line moves aim for the goal column, taken afresh at the start of a series.
void start_line_move(Editor& ed) {
  // The goal column is taken afresh only when the last command was not a line move. For example,
  // from column 20 a move onto a 5-character line lands at its end, and the next move still aims
  // for column 20.
  if (!(ed.last_command_flags & CMD_LINE_MOVE))
    ed.goal_column = column_of(*ed.point().line, ed.point().offset, ed.settings.text_columns());
  ed.this_command_flags |= CMD_LINE_MOVE;
}

void land_at_goal(Editor& ed, Line* line) {
  ed.point() = {line, offset_at_column(*line, ed.goal_column, ed.settings.text_columns())};
  set_moved(ed);
}

}  // namespace

// At offset 0 it steps to the end of the previous line, so a line break counts as one character.
// On the first line it returns FALSE and keeps the moves already made.
Status backward_character(Editor& ed, bool f, int n) {
  if (n < 0) return forward_character(ed, f, opposite(n));
  Position& point = ed.point();
  Line* header = ed.current_buffer->header;
  for (; n > 0; --n) {
    if (point.offset == 0) {
      if (point.line->prev == header) return FALSE;
      point.line = point.line->prev;
      point.offset = point.line->used();
      set_moved(ed);
    } else {
      point.offset = previous_character(*point.line, point.offset, ed.settings.utf8);
    }
  }
  return TRUE;
}

Status forward_character(Editor& ed, bool f, int n) {
  if (n < 0) return backward_character(ed, f, opposite(n));
  Position& point = ed.point();
  Line* header = ed.current_buffer->header;
  for (; n > 0; --n) {
    // The header is the position past the last line, and only there does a forward step fail.
    if (point.offset == point.line->used()) {
      if (point.line == header) return FALSE;
      point = {point.line->next, 0};
      set_moved(ed);
    } else {
      point.offset = next_character(*point.line, point.offset, ed.settings.utf8);
    }
  }
  return TRUE;
}

// Point stays on its line, so no WINDOW_MOVE is set here or in end_of_line.
Status beginning_of_line(Editor& ed, bool, int) {
  ed.point().offset = 0;
  return TRUE;
}

Status end_of_line(Editor& ed, bool, int) {
  ed.point().offset = ed.point().line->used();
  return TRUE;
}

Status beginning_of_file(Editor& ed, bool, int) {
  ed.point() = {ed.current_buffer->first_line(), 0};
  set_moved(ed);
  return TRUE;
}

Status end_of_file(Editor& ed, bool, int) {
  ed.point() = {ed.current_buffer->header, 0};
  set_moved(ed);
  return TRUE;
}

// On the header it fails at once. Otherwise a count longer than the buffer stops on the header and
// still returns TRUE: with 3 lines left and n = 10, point ends at end of file.
Status next_line(Editor& ed, bool f, int n) {
  if (n < 0) return previous_line(ed, f, opposite(n));
  Line* header = ed.current_buffer->header;
  Line* line = ed.point().line;
  if (line == header) return FALSE;
  start_line_move(ed);
  for (; n > 0 && line != header; --n) line = line->next;
  land_at_goal(ed, line);
  return TRUE;
}

Status previous_line(Editor& ed, bool f, int n) {
  if (n < 0) return next_line(ed, f, opposite(n));
  Line* header = ed.current_buffer->header;
  Line* line = ed.point().line;
  // The line after the header is the first line, so previous_line fails there. Otherwise it stops
  // on the first line whatever the count.
  if (line->prev == header) return FALSE;
  start_line_move(ed);
  for (; n > 0 && line->prev != header; --n) line = line->prev;
  land_at_goal(ed, line);
  return TRUE;
}

Status goto_line(Editor& ed, bool f, int n) {
  if (!f) {
    std::string reply;
    Status status = prompt_reply(ed, "Line to GOTO: ", reply, 128);
    if (status != TRUE) {
      message_write(ed, "[Aborted]");
      return status;
    }
    // The reply is read with text_to_integer. Any value below 1 then fails the test below.
    n = text_to_integer(reply);
  }
  if (n < 1) return FALSE;
  if (ed.current_buffer->empty()) return FALSE;
  ed.point() = {ed.current_buffer->first_line(), 0};
  set_moved(ed);
  // It counts from the first line, so line n is n - 1 steps on, and a number past the end lands at
  // end of file.
  return next_line(ed, true, n - 1);
}

}  // namespace bp

namespace bp {

namespace {

// A set of lead characters; like a search of the set's text that finds its
// terminator too, a NUL byte belongs to every set.
bool in_set(const std::string& set, unsigned char c) {
  return c == 0 || set.find(static_cast<char>(c)) != std::string::npos;
}

// A line starts a paragraph when it is empty or begins with a $paralead character. It also does
// when the line before it (not the header) is non-empty and begins with a $fmtlead character, so a
// formatter command line makes the next line a paragraph start.
bool starts_paragraph(Editor& ed, const Line* line) {
  if (line->used() == 0) return true;
  if (in_set(ed.settings.paralead, line->at(0))) return true;
  const Line* before = line->prev;
  return before != ed.current_buffer->header && before->used() > 0 && in_set(ed.settings.fmtlead, before->at(0));
}

// Moves a character at a time, at least once, until point is on a word
// character or a move fails; returns whether the last move succeeded.
bool move_to_word(Editor& ed, bool forward) {
  bool moved;
  do {
    moved = (forward ? forward_character(ed, false, 1) : backward_character(ed, false, 1)) == TRUE;
  } while (moved && !point_in_word(ed));
  return moved;
}

// Without an argument this gives mark 0. Otherwise n wraps into 0 to MARK_COUNT - 1, so n = -1
// gives MARK_COUNT - 1.
int mark_number(bool f, int n) {
  int number = f ? n % MARK_COUNT : 0;
  return number < 0 ? number + MARK_COUNT : number;
}

}  // namespace

bool point_in_word(Editor& ed) {
  const Position& point = ed.point();
  // At or past the line's end, point is never in a word.
  if (point.offset >= point.line->used()) return false;
  unsigned char c = point.line->at(point.offset);
  if (ed.settings.custom_word_characters) return ed.settings.word_characters[c];  // $wchars
  // With UTF-8 on, a byte of 0x80 or more is decoded from point to the line's end, and the whole
  // code is classed rather than the byte.
  if (ed.settings.utf8 && c >= 0x80)
    return is_word_code(decode_utf8(point.line->text() + point.offset, point.line->used() - point.offset).value);
  return ed.case_tables.is_letter(c) || (c >= '0' && c <= '9') || c == '_';
}

namespace {

// Pages by n lines (a window less the overlap without an argument): the
// line reached becomes both the top line and point's line.
Status page(Editor& ed, bool f, int n, bool forward) {
  Window& window = *ed.current_window;
  // Without an argument it pages by the window's rows less $overlap, at least 1. For example, 24
  // rows with overlap 2 give 22.
  if (!f) n = std::max(window.rows - ed.settings.overlap, 1);
  else if (n < 0) return page(ed, f, opposite(n), !forward);
  Line* header = ed.current_buffer->header;
  // It counts from the top line, not from point, so a full page forward can leave the header as
  // the top line.
  Line* line = window.top_line;
  if (forward)
    for (; n > 0 && line != header; --n) line = line->next;
  else
    for (; n > 0 && line->prev != header; --n) line = line->prev;
  window.top_line = line;
  ed.point() = {line, 0};
  window.flags |= WINDOW_HARD;
  return TRUE;
}

}  // namespace

Status next_page(Editor& ed, bool f, int n) { return page(ed, f, n, true); }

Status previous_page(Editor& ed, bool f, int n) { return page(ed, f, n, false); }

Status previous_paragraph(Editor& ed, bool f, int n) {
  if (n < 0) return next_paragraph(ed, f, opposite(n));
  Line* header = ed.current_buffer->header;
  for (; n > 0; --n) {
    Position before = ed.point();
    move_to_word(ed, false);
    Position& point = ed.point();
    point.offset = 0;
    // It walks up to a paragraph start but stops on the first line. Moving onto a word first keeps
    // the paragraph point sits in from counting as the one to reach.
    while (point.line != header && point.line->prev != header && !starts_paragraph(ed, point.line))
      point.line = point.line->prev;
    if (!point_in_word(ed)) move_to_word(ed, true);
    // A repetition that moved nothing will move nothing again.
    if (ed.point() == before) break;
  }
  ed.current_window->flags |= WINDOW_MOVE;
  return TRUE;
}

Status next_paragraph(Editor& ed, bool f, int n) {
  if (n < 0) return previous_paragraph(ed, f, opposite(n));
  Line* header = ed.current_buffer->header;
  for (; n > 0; --n) {
    Position before = ed.point();
    bool moved = move_to_word(ed, true);
    Position& point = ed.point();
    point.offset = 0;
    // The search starts on the line after the word, so the word's own line is never taken as the
    // boundary.
    if (moved && point.line != header) point.line = point.line->next;
    // Unlike starts_paragraph, this tests $fmtlead on the line itself, so a formatter command line
    // ends the paragraph before it.
    while (point.line != header && point.line->used() > 0 && !in_set(ed.settings.paralead, point.line->at(0)) &&
           !in_set(ed.settings.fmtlead, point.line->at(0)))
      point.line = point.line->next;
    // It steps back onto the last word before the boundary, and point then goes to the end of that
    // word's line.
    move_to_word(ed, false);
    point.offset = point.line->used();
    if (point == before) break;  // nothing moved: nor would it again
  }
  ed.current_window->flags |= WINDOW_MOVE;
  return TRUE;
}

Status set_mark(Editor& ed, bool f, int n) {
  int number = mark_number(f, n);
  // Marks belong to the window, not the buffer, so another window on the same buffer keeps its
  // own.
  ed.current_window->marks[static_cast<size_t>(number)] = ed.point();
  message_write(ed, "[Mark %d set]", number);
  return TRUE;
}

Status remove_mark(Editor& ed, bool f, int n) {
  int number = mark_number(f, n);
  // An empty position has a null line, which exchange_point_and_mark and goto_mark read as "no
  // mark".
  ed.current_window->marks[static_cast<size_t>(number)] = {};
  message_write(ed, "[Mark %d removed]", number);
  return TRUE;
}

Status exchange_point_and_mark(Editor& ed, bool f, int n) {
  int number = mark_number(f, n);
  Position& mark = ed.current_window->marks[static_cast<size_t>(number)];
  if (!mark.line) {
    message_write(ed, "No mark %d in this window", number);
    return FALSE;
  }
  // After the swap, the old point becomes the mark, so a second call returns to where the first
  // began.
  std::swap(ed.point(), mark);
  ed.current_window->flags |= WINDOW_MOVE;
  return TRUE;
}

Status goto_mark(Editor& ed, bool f, int n) {
  int number = mark_number(f, n);
  const Position& mark = ed.current_window->marks[static_cast<size_t>(number)];
  if (!mark.line) {
    message_write(ed, "No mark %d in this window", number);
    return FALSE;
  }
  ed.point() = mark;
  ed.current_window->flags |= WINDOW_MOVE;
  return TRUE;
}

// It switches to the next window, pages it and switches back. Only the status of switching back is
// returned; a failed switch out or page goes unreported.
Status scroll_next_down(Editor& ed, bool f, int n) {
  ignore(next_window(ed, false, 1));
  ignore(next_page(ed, f, n));
  return previous_window(ed, false, 1);
}

Status scroll_next_up(Editor& ed, bool f, int n) {
  ignore(next_window(ed, false, 1));
  ignore(previous_page(ed, f, n));
  return previous_window(ed, false, 1);
}

}  // namespace bp
