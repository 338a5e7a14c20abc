// C mode: indentation after a newline, closing braces and "#" lines that
// find their place, and fences that show or find their partners.
#include "commands/cmode.h"

#include "commands/editing.h"
#include "commands/motion.h"
#include "display/display.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "text/characters.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

int point_character(Editor& ed) { return character_at(*ed.point().line, ed.point().offset, ed.settings.utf8); }

unsigned char partner_of(unsigned char fence) {
  switch (fence) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return 0;
  }
}

bool is_closing(unsigned char fence) { return fence == ')' || fence == ']' || fence == '}'; }

bool only_blanks_before_point(Editor& ed) {
  const Line& line = *ed.point().line;
  for (int i = 0; i < ed.point().offset; ++i)
    if (!is_blank(line.at(i))) return false;
  return true;
}

// Moves point back over the partners of fence until the one that matches a
// fence already passed: point moves back, the character there is counted,
// and point moves back again, so a match leaves point one character before
// the partner. False when the start of the buffer comes first.
bool back_to_partner(Editor& ed, unsigned char fence) {
  unsigned char partner = partner_of(fence);
  int depth = 1;
  if (backward_character(ed, false, 1) != TRUE) return false;
  while (true) {
    int c = point_character(ed);
    if (c == fence) ++depth;
    else if (c == partner) --depth;
    bool moved = backward_character(ed, false, 1) == TRUE;
    if (depth == 0) return true;
    if (!moved) return false;
  }
}

}  // namespace

Status c_newline(Editor& ed) {
  Position& point = ed.point();
  while (point.offset > 0 && is_blank(point.line->at(point.offset - 1))) {
    Status status = delete_previous_character(ed, false, 1);
    if (status != TRUE) return status;
  }
  bool after_brace = point.offset > 0 && point.line->at(point.offset - 1) == '{';
  if (insert_newline(ed) != TRUE) return FALSE;
  if (point.line->used() > 0) return TRUE;  // text followed point: no indentation
  Buffer& buffer = *ed.current_buffer;
  const Line* above = point.line->prev;
  while (above != buffer.header && above->used() == 0) above = above->prev;
  if (above != buffer.header) {
    std::string indentation;
    for (int i = 0; i < above->used() && indentation.size() < 127 && is_blank(above->at(i)); ++i)
      indentation += static_cast<char>(above->at(i));
    if (!indentation.empty() && insert_text(ed, indentation) != TRUE) return FALSE;
  }
  if (after_brace) return handle_tab(ed, false, 1);
  return TRUE;
}

Status insert_closing_brace(Editor& ed, int n, unsigned char fence) {
  if (!only_blanks_before_point(ed)) return linsert(ed, n, fence);
  if (!is_closing(fence)) return FALSE;
  Position typed = ed.point();
  if (!back_to_partner(ed, fence)) {
    ed.point() = typed;
    return linsert(ed, n, fence);
  }
  // The target is the indentation of the line the partner's search ended on.
  Position& point = ed.point();
  point.offset = 0;
  while (point.offset < point.line->used() && is_blank(point.line->at(point.offset))) ++point.offset;
  int target = point_column(ed, false);
  point = typed;
  int tab = ed.settings.hardtab < 1 ? 1 : ed.settings.hardtab;
  for (int column = point_column(ed, false); column != target; column = point_column(ed, false)) {
    Status status = TRUE;
    if (column > target) status = delete_previous_character(ed, false, 1);
    else if (target - column >= tab) status = linsert(ed, 1, '\t');
    else status = linsert(ed, target - column, ' ');
    if (status != TRUE) return status;
    if (column > target && point.offset == 0) break;  // nothing left to take back
  }
  return linsert(ed, n, fence);
}

Status insert_preprocessor_sign(Editor& ed) {
  if (only_blanks_before_point(ed) && ed.point().offset > 0) {
    Status status = delete_previous_character(ed, false, ed.point().offset);
    if (status != TRUE) return status;
  }
  return linsert(ed, 1, '#');
}

void show_matching_fence(Editor& ed, unsigned char fence) {
  update_display(ed, false);
  Position typed = ed.point();
  Window& window = *ed.current_window;
  Line* above_window = window.top_line->prev;
  unsigned char partner = partner_of(fence);
  int depth = 1;
  bool found = false;
  if (backward_character(ed, false, 1) == TRUE) {
    // Only the text the window shows is searched.
    while (ed.point().line != above_window) {
      if (backward_character(ed, false, 1) != TRUE) break;
      if (ed.point().line == above_window) break;
      int c = point_character(ed);
      if (c == fence) ++depth;
      else if (c == partner) --depth;
      if (depth == 0) {
        found = true;
        break;
      }
    }
  }
  if (found) {
    update_display(ed, false);
    pause_for_key(ed);
  }
  ed.point() = typed;
}

Status goto_matching_fence(Editor& ed, bool, int) {
  Position start = ed.point();
  unsigned char fence = static_cast<unsigned char>(point_character(ed));
  unsigned char partner = partner_of(fence);
  if (!partner) {
    ed.term.beep();
    return FALSE;
  }
  bool forward = !is_closing(fence);
  int depth = 1;
  while (depth > 0) {
    Status moved = forward ? forward_character(ed, false, 1) : backward_character(ed, false, 1);
    if (moved != TRUE) break;
    int c = point_character(ed);
    if (c == fence) ++depth;
    else if (c == partner) --depth;
  }
  if (depth == 0) {
    ed.current_window->flags |= WINDOW_MOVE;
    return TRUE;
  }
  ed.point() = start;
  ed.term.beep();
  return FALSE;
}

}  // namespace bp
