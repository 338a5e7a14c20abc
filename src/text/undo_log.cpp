#include "text/undo_log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/text_state.h"

namespace bp {

std::string UndoRecord::whole() const {
  if (front.empty()) return text;
  std::string all;
  all.reserve(size());
  for (auto piece = front.rbegin(); piece != front.rend(); ++piece) all += *piece;
  all += text;
  return all;
}

size_t UndoRecord::size() const {
  if (insertion) return inserted;
  size_t total = text.size();
  for (const std::string& piece : front) total += piece.size();
  return total;
}

void UndoLog::clear() {
  ++clears;
  done.clear();
  undone.clear();
  open_sequence = 0;
  saved_id = 0;
  saved_known = true;
  base_id = 0;
  bytes = 0;
  known_line = nullptr;
}

namespace {

struct Place {
  int64_t line;
  int offset;
};

// Where recorded text that starts at a place ends.
Place end_of(int64_t line, int offset, std::string_view text) {
  size_t last_break = text.rfind('\r');
  if (last_break == std::string_view::npos) return {line, offset + static_cast<int>(text.size())};
  // memchr, as a long text (a region killed, a paste undone) is recorded at once.
  int64_t breaks = 0;
  for (const char* at = text.data(); const void* found = std::memchr(at, '\r', text.data() + text.size() - at);
       ++breaks)
    at = static_cast<const char*>(found) + 1;
  return {line + breaks, static_cast<int>(text.size() - last_break - 1)};
}

// The step of the current command, opened at its first change with where
// point was.
UndoStep& open_step(TextState& ed, int64_t point_line, int point_offset) {
  UndoLog& log = ed.current_buffer->undo;
  if (log.done.empty() || log.open_sequence != ed.undo_sequence) {
    for (const UndoStep& dropped : log.undone) log.bytes -= dropped.bytes;
    log.undone.clear();
    UndoStep step;
    step.before_id = log.state();
    step.id = log.next_id++;
    step.point_line = point_line;
    step.point_offset = point_offset;
    log.done.push_back(std::move(step));
    log.open_sequence = ed.undo_sequence;
  }
  return log.done.back();
}

// The step a change is recorded in. Its first change opened it already,
// but for a change that follows a save inside a typing run: that one opens
// a step of its own here, from where point is.
UndoStep* recording_step(TextState& ed) {
  if (ed.undo_mode != TextState::UndoMode::normal) return &ed.undo_capture;
  UndoLog& log = ed.current_buffer->undo;
  if (!log.done.empty() && log.open_sequence == ed.undo_sequence) return &log.done.back();
  return &open_step(ed, line_number_of(ed, ed.point().line), ed.point().offset);
}

// The oldest steps go while the log holds more text than it may.
void trim_log(TextState& ed, UndoLog& log) {
  while (log.bytes > ed.settings.undo_limit && log.done.size() > 1) {
    UndoStep& oldest = log.done.front();
    if (log.saved_id == log.base_id) log.saved_known = false;
    log.base_id = oldest.id;
    log.bytes -= oldest.bytes;
    log.done.pop_front();
  }
}

}  // namespace

void remember_line(TextState& ed, Line* line, int64_t number) {
  UndoLog& log = ed.current_buffer->undo;
  log.known_line = line;
  log.known_number = number;
  log.known_epoch = ed.line_epoch;
}

void open_change_step(TextState& ed) {
  UndoLog& log = ed.current_buffer->undo;
  if (ed.undo_mode == TextState::UndoMode::normal && (log.done.empty() || log.open_sequence != ed.undo_sequence)) {
    // The step goes back to where point was when its command began.
    Position start = ed.undo_start_buffer == ed.current_buffer ? ed.undo_start : ed.point();
    open_step(ed, line_number_of(ed, start.line), start.offset);
  }
}

int64_t begin_change(TextState& ed) {
  open_change_step(ed);
  return line_number_of(ed, ed.point().line);  // found last, so the changed line is the one the log knows
}

// The buffer is about to change from the text its file has: that state is
// the one undo comes back to unchanged. A change made after a save within
// a step (a typing run saved by ASAVE) starts a step of its own, so the
// saved state is always between steps.
void note_unchanged_state(TextState& ed) {
  if (ed.undo_mode != TextState::UndoMode::normal) return;
  UndoLog& log = ed.current_buffer->undo;
  if (!log.done.empty() && log.open_sequence == ed.undo_sequence) {
    if (log.done.back().records.empty()) {
      log.saved_id = log.done.back().before_id;
      log.saved_known = true;
      return;
    }
    undo_boundary(ed);
  }
  log.saved_id = log.state();
  log.saved_known = true;
}

// An insertion that follows the one before at its end joins it, as
// typed characters do. The bytes counted are those its undoing will hold,
// so the log's limit keeps the same steps whichever list a step is in.
void record_inserted_extent(TextState& ed, int64_t line, int offset, size_t length, int64_t end_line, int end_offset) {
  UndoStep* step = recording_step(ed);
  if (!step || length == 0) return;
  UndoRecord* last = step->records.empty() ? nullptr : &step->records.back();
  if (!last || !last->insertion || last->end_line != line || last->end_offset != offset) {
    UndoRecord fresh;
    fresh.insertion = true;
    fresh.line = line;
    fresh.offset = offset;
    step->records.push_back(std::move(fresh));
    last = &step->records.back();
  }
  last->inserted += length;
  last->end_line = end_line;
  last->end_offset = end_offset;
  step->bytes += length;
  if (ed.undo_mode == TextState::UndoMode::normal) {
    UndoLog& log = ed.current_buffer->undo;
    log.bytes += length;
    trim_log(ed, log);
  }
}

void record_change(TextState& ed, bool insertion, int64_t line, int offset, std::string_view text) {
  if (text.empty()) return;
  UndoStep* step = recording_step(ed);
  if (!step) return;
  UndoLog& log = ed.current_buffer->undo;
  bool merged = false;
  if (!step->records.empty()) {
    UndoRecord& last = step->records.back();
    if (insertion && last.insertion) {
      if (last.end_line == line && last.end_offset == offset) {
        last.inserted += text.size();
        Place end = end_of(line, offset, text);
        last.end_line = end.line;
        last.end_offset = end.offset;
        merged = true;
      }
    } else if (!insertion && !last.insertion) {
      Place end = end_of(line, offset, text);
      if (last.line == line && last.offset == offset) {
        last.text.append(text);  // deleting forward at one place
        merged = true;
      } else if (end.line == last.line && end.offset == last.offset) {
        last.front.emplace_back(text);  // deleting backward
        last.line = line;
        last.offset = offset;
        merged = true;
      }
    }
  }
  if (!merged) {
    UndoRecord fresh;
    fresh.insertion = insertion;
    fresh.line = line;
    fresh.offset = offset;
    if (insertion) fresh.inserted = text.size();
    else fresh.text = std::string(text);
    Place end = end_of(line, offset, text);
    fresh.end_line = end.line;
    fresh.end_offset = end.offset;
    step->records.push_back(std::move(fresh));
  }
  step->bytes += text.size();
  if (ed.undo_mode == TextState::UndoMode::normal) {
    log.bytes += text.size();
    trim_log(ed, log);
  }
}

int64_t line_number_of(TextState& ed, Line* line) {
  Buffer& buffer = *ed.current_buffer;
  Line* header = buffer.header;
  UndoLog& log = buffer.undo;
  if (log.known_line && log.known_epoch == ed.line_epoch) {
    // Outward from the line last known, both ways at once.
    if (std::optional<int64_t> away = lines_between(log.known_line, line, header, INT64_MAX)) {
      int64_t number = log.known_number + *away;
      remember_line(ed, line, number);
      return number;
    }
  }
  int64_t number = 1;
  for (Line* l = buffer.first_line(); l != line && l != header; l = l->next) ++number;
  remember_line(ed, line, number);
  return number;
}

Line* line_at_number(TextState& ed, int64_t number) {
  Buffer& buffer = *ed.current_buffer;
  Line* header = buffer.header;
  UndoLog& log = buffer.undo;
  Line* line = buffer.first_line();
  int64_t at = 1;
  if (log.known_line && log.known_epoch == ed.line_epoch && std::abs(log.known_number - number) < number - 1) {
    line = log.known_line;
    at = log.known_number;
  }
  while (at < number && line != header) {
    line = line->next;
    ++at;
  }
  while (at > number && line->prev != header) {
    line = line->prev;
    --at;
  }
  remember_line(ed, line, at);
  return line;
}

void undo_boundary(TextState& ed) {
  ++ed.undo_sequence;
  if (!ed.current_window) return;
  ed.undo_start = ed.point();
  ed.undo_start_buffer = ed.current_buffer;
}

void mark_saved(Buffer& buffer) {
  buffer.flags &= ~BUFFER_CHANGED;
  buffer.undo.saved_id = buffer.undo.state();
  buffer.undo.saved_known = true;
}

}  // namespace bp
