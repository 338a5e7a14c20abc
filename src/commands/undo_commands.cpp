#include "commands/undo_commands.h"

#include <string>

#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

void go_to(Editor& ed, int64_t line_number, int offset) {
  Line* line = line_at_number(ed, line_number);
  int used = line == ed.current_buffer->header ? 0 : line->used();
  ed.point() = {line, std::min(std::max(offset, 0), used)};
  ed.current_window->flags |= WINDOW_MOVE;
}

// Makes the changes of a step the other way round, last first.
Status reverse_step(Editor& ed, const UndoStep& step) {
  for (auto record = step.records.rbegin(); record != step.records.rend(); ++record) {
    Status status;
    if (record->insertion) {
      go_to(ed, record->line, record->offset);
      status = delete_chars(ed, static_cast<int64_t>(record->size()), false);
    } else {
      go_to(ed, record->line, record->offset);
      status = insert_recorded(ed, record->whole());
    }
    if (status != TRUE) return status;
  }
  return TRUE;
}

// The buffer is unchanged exactly when it is back in the state its file has.
void settle_changed_flag(Editor& ed) {
  Buffer& buffer = *ed.current_buffer;
  UndoLog& log = buffer.undo;
  bool saved = log.saved_known && log.state() == log.saved_id;
  if (saved == !(buffer.flags & BUFFER_CHANGED)) return;
  if (saved) mark_saved(buffer);
  else buffer.flags |= BUFFER_CHANGED;
  mark_mode_lines(ed);
}

// Moves up to count steps from one list to the other, each made the other
// way round; the number moved.
int replay(Editor& ed, bool undoing, int count) {
  Buffer& buffer = *ed.current_buffer;
  UndoLog& log = buffer.undo;
  undo_boundary(ed);  // the step of the commands before is closed
  if (!(buffer.flags & BUFFER_CHANGED)) {
    log.saved_id = log.state();
    log.saved_known = true;
  }
  int moved = 0;
  while (moved < count) {
    UndoStep step;
    if (undoing) {
      while (!log.done.empty() && log.done.back().records.empty()) log.done.pop_back();
      if (log.done.empty()) break;
      step = std::move(log.done.back());
      log.done.pop_back();
    } else {
      if (log.undone.empty()) break;
      step = std::move(log.undone.back());
      log.undone.pop_back();
    }
    log.bytes -= step.bytes;
    // The opposite of a step stands, in either list, for the same two
    // states as the step, and goes back to the same point.
    ed.undo_capture = UndoStep{};
    ed.undo_capture.id = step.id;
    ed.undo_capture.before_id = step.before_id;
    ed.undo_capture.point_line = step.point_line;
    ed.undo_capture.point_offset = step.point_offset;
    ed.undo_mode = undoing ? Editor::UndoMode::undoing : Editor::UndoMode::redoing;
    Status status = reverse_step(ed, step);
    ed.undo_mode = Editor::UndoMode::normal;
    UndoStep made = std::move(ed.undo_capture);
    ed.undo_capture = UndoStep{};
    log.bytes += made.bytes;
    if (undoing) {
      log.undone.push_back(std::move(made));
      go_to(ed, step.point_line, step.point_offset);
    } else {
      log.done.push_back(std::move(made));
    }
    if (status != TRUE) {
      message_write(ed, "%%Could not %s all of it", undoing ? "undo" : "redo");
      break;
    }
    ++moved;
  }
  log.open_sequence = 0;
  undo_boundary(ed);
  settle_changed_flag(ed);
  return moved;
}

Status run(Editor& ed, bool undoing, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n == 0) return TRUE;
  if (replay(ed, undoing, n) == 0) {
    message_write(ed, undoing ? "[Nothing to undo]" : "[Nothing to redo]");
    return FALSE;
  }
  return TRUE;
}

}  // namespace

Status undo(Editor& ed, bool, int n) { return n < 0 ? run(ed, false, opposite(n)) : run(ed, true, n); }

Status redo(Editor& ed, bool, int n) { return n < 0 ? run(ed, true, opposite(n)) : run(ed, false, n); }

}  // namespace bp
