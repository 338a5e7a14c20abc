#include "commands/motion.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "input/prompts.h"
#include "macro/values.h"
#include "text/columns.h"

namespace bp {

namespace {

void set_moved(Editor& ed) { ed.current_window->flags |= WINDOW_MOVE; }

// Line moves aim for the goal column, taken afresh at the start of a series.
void start_line_move(Editor& ed) {
  if (!(ed.last_command_flags & CMD_LINE_MOVE))
    ed.goal_column = column_of(*ed.point().line, ed.point().offset, ed.settings.hardtab);
  ed.this_command_flags |= CMD_LINE_MOVE;
}

void land_at_goal(Editor& ed, Line* line) {
  ed.point() = {line, offset_at_column(*line, ed.goal_column, ed.settings.hardtab)};
  set_moved(ed);
}

}  // namespace

int backward_character(Editor& ed, bool f, int n) {
  if (n < 0) return forward_character(ed, f, -n);
  Position& point = ed.point();
  Line* header = ed.current_buffer->header;
  for (; n > 0; --n) {
    if (point.offset == 0) {
      if (point.line->prev == header) return FALSE;
      point.line = point.line->prev;
      point.offset = point.line->used;
      set_moved(ed);
    } else {
      --point.offset;
    }
  }
  return TRUE;
}

int forward_character(Editor& ed, bool f, int n) {
  if (n < 0) return backward_character(ed, f, -n);
  Position& point = ed.point();
  Line* header = ed.current_buffer->header;
  for (; n > 0; --n) {
    if (point.offset == point.line->used) {
      if (point.line == header) return FALSE;
      point = {point.line->next, 0};
      set_moved(ed);
    } else {
      ++point.offset;
    }
  }
  return TRUE;
}

int beginning_of_line(Editor& ed, bool, int) {
  ed.point().offset = 0;
  return TRUE;
}

int end_of_line(Editor& ed, bool, int) {
  ed.point().offset = ed.point().line->used;
  return TRUE;
}

int beginning_of_file(Editor& ed, bool, int) {
  ed.point() = {ed.current_buffer->first_line(), 0};
  set_moved(ed);
  return TRUE;
}

int end_of_file(Editor& ed, bool, int) {
  ed.point() = {ed.current_buffer->header, 0};
  set_moved(ed);
  return TRUE;
}

int next_line(Editor& ed, bool f, int n) {
  if (n < 0) return previous_line(ed, f, -n);
  Line* header = ed.current_buffer->header;
  Line* line = ed.point().line;
  if (line == header) return FALSE;
  start_line_move(ed);
  for (; n > 0 && line != header; --n) line = line->next;
  land_at_goal(ed, line);
  return TRUE;
}

int previous_line(Editor& ed, bool f, int n) {
  if (n < 0) return next_line(ed, f, -n);
  Line* header = ed.current_buffer->header;
  Line* line = ed.point().line;
  if (line->prev == header) return FALSE;
  start_line_move(ed);
  for (; n > 0 && line->prev != header; --n) line = line->prev;
  land_at_goal(ed, line);
  return TRUE;
}

int goto_line(Editor& ed, bool f, int n) {
  if (!f) {
    std::string reply;
    int status = prompt_reply(ed, "Line to GOTO: ", reply, 128);
    if (status != TRUE) {
      message_write(ed, "[Aborted]");
      return status;
    }
    n = text_to_integer(reply);
  }
  if (n < 1) return FALSE;
  if (ed.current_buffer->empty()) return FALSE;
  ed.point() = {ed.current_buffer->first_line(), 0};
  set_moved(ed);
  return next_line(ed, true, n - 1);
}

}  // namespace bp
