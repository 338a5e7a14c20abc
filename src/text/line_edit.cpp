#include "text/line_edit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "system/os.h"
#include "text/characters.h"
#include "text/journal_log.h"
#include "text/kill_ring_ops.h"
#include "text/notices.h"
#include "text/refusals.h"
#include "text/syntax.h"
#include "text/text_state.h"

namespace bp {

namespace {

template <typename F>
void each_window(TextState& ed, F f) {
  for (Screen* screen = ed.first_screen; screen; screen = screen->next)
    for (Window* window = screen->first_window; window; window = window->next) f(*window);
}

template <typename F>
void each_position(Window& window, F f) {
  f(window.point, true);
  for (Position& mark : window.marks) f(mark, false);
}

// Every position an edit moves: the windows' points and marks, and the
// positions commands hold like marks while they work. The flag is true for
// the current window's point.
template <typename F>
void each_kept_position(TextState& ed, F f) {
  Window* current = ed.current_window;
  each_window(ed, [&](Window& window) {
    each_position(window, [&](Position& p, bool is_point) { f(p, is_point && &window == current); });
  });
  for (Position* tracked : ed.tracked_positions) f(*tracked, false);
}

// Every change of a buffer's text passes here, after the text has changed
// (a deletion's text before it goes): the undo log records it, and whatever
// else follows a buffer's changes is told beside it.
void report_change(TextState& ed, bool insertion, int64_t line, int offset, std::string_view text) {
  if (text.empty()) return;
  note_syntax_change(*ed.current_buffer, insertion, line, offset, text);
  journal_change(ed, insertion, line, offset, text);
  record_change(ed, insertion, line, offset, text);
}

// Grows a line's storage in place; false (after the message) on exhaustion.
bool grow_line(TextState& ed, Line& line, int64_t size) {
  if (size > INT_MAX) {
    notice_forced(ed, "%%Out of memory");
    return false;
  }
  if (!line.grow(size)) {
    notice_forced(ed, "%%Out of memory");
    return false;
  }
  return true;
}

void unlink(Line* line) {
  line->prev->next = line->next;
  line->next->prev = line->prev;
}

// Positions after a deletion of count bytes at offset start of line.
void fix_deletion(TextState& ed, Line* line, int start, int count) {
  each_kept_position(ed, [&](Position& p, bool) {
    if (p.line != line) return;
    if (p.offset >= start + count) p.offset -= count;
    else if (p.offset > start) p.offset = start;
  });
}

void move_point_back_a_line(TextState& ed) {
  Position& point = ed.point();
  point.line = point.line->prev;
  point.offset = point.line->used();
  ed.current_window->flags |= WINDOW_MOVE;
}

}  // namespace

void link_line_before(TextState& ed, Line* line, Line* before) {
  // A line put in just after the line whose number the undo log knows
  // takes the next number, and is known in its place: lines linked one
  // after another (a paste, a file inserted) are numbered without a walk.
  // (The buffer's header, known as its end, has no line after it.)
  Buffer* buffer = ed.current_buffer;
  bool after_known = buffer && buffer->undo.known_line == before->prev && buffer->undo.known_epoch == ed.line_epoch &&
                     before->prev != buffer->header;
  ++ed.line_epoch;
  line->next = before;
  line->prev = before->prev;
  before->prev->next = line;
  before->prev = line;
  if (after_known) remember_line(ed, line, buffer->undo.known_number + 1);
}

Line* allocate_line(TextState& ed, int size) {
  Line* line = Line::create(ed.line_pool, size);
  if (!line) {
    notice_forced(ed, "%%Out of memory");
    return nullptr;
  }
  line->set_used(size);
  return line;
}

void release_line(TextState& ed, Line* line) {
  ++ed.line_epoch;
  ed.column_cache.forget(line, -1);
  Line* next = line->next;
  for (Position* held : ed.held_positions)
    if (held->line == line) *held = {next, 0};
  each_window(ed, [&](Window& window) {
    if (window.top_line == line) window.top_line = next;
  });
  each_kept_position(ed, [&](Position& p, bool) {
    if (p.line == line) p = {next, 0};
  });
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    if (buffer->window_count != 0) continue;
    if (buffer->point.line == line) buffer->point = {next, 0};
    for (Position& mark : buffer->marks)
      if (mark.line == line) mark = {next, 0};
  }
  unlink(line);
  Line::destroy(line);
}

void mark_changed(TextState& ed, int flag) {
  Buffer* buffer = ed.current_buffer;
  if (buffer->window_count != 1) flag = WINDOW_HARD;
  if (!(buffer->flags & BUFFER_CHANGED)) {
    note_unchanged_state(ed);
    flag |= WINDOW_MODE;
    buffer->flags |= BUFFER_CHANGED;
  }
  each_window(ed, [&](Window& window) {
    if (window.buffer == buffer) window.flags |= flag;
  });
}

namespace {

// Makes room for n bytes at point and returns where they go, or none.
// Positions after point, and the current window's point, move past them.
// A gap made at the end of the buffer is a new line: it is recorded with
// the line break the line brings.
struct Gap {
  unsigned char* text = nullptr;
  int64_t line = 0;
  int offset = 0;
  bool new_line = false;
};

Gap open_gap(TextState& ed, int n) {
  Position& point = ed.point();
  Buffer* buffer = ed.current_buffer;
  int64_t used = point.line == buffer->header ? 0 : point.line->used();
  if (used + n > LINE_SIZE_LIMIT) {
    // More than any line can hold: refused before anything changes.
    notice_forced(ed, "%%Out of memory");
    return {};
  }
  Gap gap;
  gap.offset = point.offset;
  gap.new_line = point.line == buffer->header;
  if (gap.new_line) {
    if (point.offset != 0) {
      notice(ed, "bug: linsert");
      return {};
    }
    Line* line = allocate_line(ed, static_cast<int>(line_size_for(n)));
    if (!line) return {};
    gap.line = begin_change(ed);
    line->set_used(n);
    mark_changed(ed, WINDOW_EDIT);
    link_line_before(ed, line, buffer->header);
    remember_line(ed, line, gap.line);
    point = {line, n};
    gap.text = line->text();
    return gap;
  }
  Line* line = point.line;
  int offset = point.offset;
  ed.column_cache.forget(line, offset);
  int64_t new_used = static_cast<int64_t>(line->used()) + n;
  if (new_used > line->size() && !grow_line(ed, *line, line_size_for(new_used))) return {};
  gap.line = begin_change(ed);
  mark_changed(ed, WINDOW_EDIT);
  unsigned char* text = line->text();
  std::memmove(text + offset + n, text + offset, static_cast<size_t>(line->used() - offset));
  line->set_used(static_cast<int>(new_used));
  each_kept_position(ed, [&](Position& p, bool is_current_point) {
    if (p.line != line) return;
    if (is_current_point || p.offset > offset) p.offset += n;
  });
  gap.text = text + offset;
  return gap;
}

void record_gap(TextState& ed, const Gap& gap, int n) {
  std::string_view bytes(reinterpret_cast<const char*>(gap.text), static_cast<size_t>(n));
  if (!gap.new_line) {
    report_change(ed, true, gap.line, gap.offset, bytes);
    return;
  }
  std::string whole(bytes);
  whole += '\r';
  report_change(ed, true, gap.line, gap.offset, whole);
}

}  // namespace

Status linsert(TextState& ed, int n, unsigned char c) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n == 0) return TRUE;
  if (n < 0) return FALSE;
  Gap gap = open_gap(ed, n);
  if (!gap.text) return FALSE;
  std::memset(gap.text, c, static_cast<size_t>(n));
  record_gap(ed, gap, n);
  return TRUE;
}

Status insert_bytes(TextState& ed, std::string_view run) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (run.empty()) return TRUE;
  if (run.size() > static_cast<size_t>(INT_MAX)) {
    notice_forced(ed, "%%Out of memory");
    return FALSE;
  }
  Gap gap = open_gap(ed, static_cast<int>(run.size()));
  if (!gap.text) return FALSE;
  std::memcpy(gap.text, run.data(), run.size());
  record_gap(ed, gap, static_cast<int>(run.size()));
  return TRUE;
}

Status insert_lines(TextState& ed, std::string_view text) {
  size_t start = 0;
  while (true) {
    size_t end = text.find('\r', start);
    Status status = insert_bytes(ed, text.substr(start, end == std::string_view::npos ? end : end - start));
    if (status != TRUE || end == std::string_view::npos) return status;
    status = insert_newline(ed);
    if (status != TRUE) return status;
    start = end + 1;
  }
}

Status insert_recorded(TextState& ed, std::string_view text) {
  Line* header = ed.current_buffer->header;
  if (ed.point().line != header) return insert_lines(ed, text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    ed.point() = {header, 0};
    if (end == std::string_view::npos) return insert_bytes(ed, text.substr(start));
    Status status = end > start ? insert_bytes(ed, text.substr(start, end - start)) : insert_newline(ed);
    if (status != TRUE) return status;
    start = end + 1;
  }
  return TRUE;
}

bool room_for_bytes(TextState& ed, int64_t bytes) {
  if (bytes < (int64_t{1} << 20)) return true;
  return bytes <= ed.memory_available();
}

bool room_for_lines(TextState& ed, int64_t count) {
  // Lines are numbered with an int, and point's own line takes a number too.
  constexpr int64_t most_lines = INT_MAX - 1;
  static_assert(static_cast<int64_t>(sizeof(Line)) + 8 <= LINE_OVERHEAD);
  // Small counts never ask the system: a failing allocation reports them.
  if (count <= 65536) return true;
  if (count <= most_lines && count <= ed.memory_available() / LINE_OVERHEAD) return true;
  notice_forced(ed, "%%Out of memory");
  return false;
}

Status insert_newline(TextState& ed) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Line* line = ed.point().line;
  int offset = ed.point().offset;
  // Nothing says changed until the new line exists.
  Line* before = allocate_line(ed, offset);
  if (!before) return FALSE;
  mark_changed(ed, WINDOW_HARD);
  ed.column_cache.forget(line, -1);  // the line keeps only its tail
  int64_t number = begin_change(ed);
  if (offset > 0) {
    std::memcpy(before->text(), line->text(), static_cast<size_t>(offset));
    std::memmove(line->text(), line->text() + offset, static_cast<size_t>(line->used() - offset));
    line->set_used(line->used() - offset);
  }
  link_line_before(ed, before, line);
  each_window(ed, [&](Window& window) {
    if (window.top_line == line) window.top_line = before;
  });
  each_kept_position(ed, [&](Position& p, bool) {
    if (p.line != line) return;
    if (p.offset < offset) p.line = before;
    else p.offset -= offset;
  });
  remember_line(ed, before, number);
  report_change(ed, true, number, offset, "\r");
  return TRUE;
}

Status join_next_line(TextState& ed) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Line* first = ed.point().line;
  Line* second = first->next;
  Buffer* buffer = ed.current_buffer;
  if (first == buffer->header) return TRUE;
  if (second == buffer->header) {
    if (first->used() == 0) {
      int64_t number = begin_change(ed);
      report_change(ed, false, number, 0, "\r");
      release_line(ed, first);
      remember_line(ed, buffer->header, number);
    }
    return TRUE;
  }
  int first_used = first->used();
  ed.column_cache.forget(first, first_used);
  ed.column_cache.forget(second, -1);
  int64_t joined = static_cast<int64_t>(first_used) + second->used();
  // The first line keeps its identity, growing to exactly the joined size when needed.
  if (joined > first->size() && !grow_line(ed, *first, joined)) return FALSE;
  int64_t number = begin_change(ed);
  report_change(ed, false, number, first_used, "\r");
  if (second->used() > 0) std::memcpy(first->text() + first_used, second->text(), static_cast<size_t>(second->used()));
  first->set_used(static_cast<int>(joined));
  each_window(ed, [&](Window& window) {
    if (window.top_line == second) window.top_line = first;
  });
  each_kept_position(ed, [&](Position& p, bool) {
    if (p.line == second) p = {first, p.offset + first_used};
  });
  for (Buffer* b = ed.buffer_list; b; b = b->next) {
    if (b->window_count != 0) continue;
    if (b->point.line == second) b->point = {first, b->point.offset + first_used};
    for (Position& mark : b->marks)
      if (mark.line == second) mark = {first, mark.offset + first_used};
  }
  for (Position* held : ed.held_positions)
    if (held->line == second) *held = {second->next, 0};
  unlink(second);
  Line::destroy(second);
  ++ed.line_epoch;
  remember_line(ed, first, number);
  return TRUE;
}

Status delete_chars(TextState& ed, int64_t count, bool to_kill) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Buffer* buffer = ed.current_buffer;
  Position& point = ed.point();
  while (count > 0) {
    if (point.line == buffer->header) return FALSE;
    Line* line = point.line;
    int chunk = static_cast<int>(std::min<int64_t>(count, line->used() - point.offset));
    if (chunk == 0) {
      // The end of a last line that holds text has no line break to remove.
      if (line->next == buffer->header && line->used() > 0) return FALSE;
      mark_changed(ed, WINDOW_HARD);
      if (join_next_line(ed) != TRUE) return FALSE;
      if (to_kill && kill_save(ed, KillDirection::forward, '\r') != TRUE) return FALSE;
      --count;
      continue;
    }
    int start = point.offset;
    // The text is saved for yanking first: when that fails nothing is
    // deleted, and neither the undo log nor the changed flag may say so.
    if (to_kill) {
      for (int i = 0; i < chunk; ++i)
        if (kill_save(ed, KillDirection::forward, line->at(start + i)) != TRUE) return FALSE;
    }
    mark_changed(ed, WINDOW_EDIT);
    ed.column_cache.forget(line, start);
    std::string_view removed = view_of(*line).substr(static_cast<size_t>(start), static_cast<size_t>(chunk));
    report_change(ed, false, begin_change(ed), start, removed);
    unsigned char* text = line->text();
    std::memmove(text + start, text + start + chunk, static_cast<size_t>(line->used() - start - chunk));
    line->set_used(line->used() - chunk);
    fix_deletion(ed, line, start, chunk);
    count -= chunk;
  }
  while (count < 0) {
    Line* line = point.line;
    if (point.offset == 0 && line->prev == buffer->header) return FALSE;
    int chunk = static_cast<int>(std::min<int64_t>(-count, point.offset));
    if (chunk == 0) {
      mark_changed(ed, WINDOW_HARD);
      move_point_back_a_line(ed);
      if (join_next_line(ed) != TRUE) return FALSE;
      if (to_kill && kill_save(ed, KillDirection::backward, '\r') != TRUE) return FALSE;
      ++count;
      continue;
    }
    int start = point.offset - chunk;
    if (to_kill) {
      for (int i = point.offset - 1; i >= start; --i)
        if (kill_save(ed, KillDirection::backward, line->at(i)) != TRUE) return FALSE;
    }
    mark_changed(ed, WINDOW_EDIT);
    ed.column_cache.forget(line, start);
    std::string_view removed = view_of(*line).substr(static_cast<size_t>(start), static_cast<size_t>(chunk));
    report_change(ed, false, begin_change(ed), start, removed);
    unsigned char* text = line->text();
    std::memmove(text + start, text + point.offset, static_cast<size_t>(line->used() - point.offset));
    line->set_used(line->used() - chunk);
    point.offset -= chunk;
    fix_deletion(ed, line, start, chunk);
    count += chunk;
  }
  return TRUE;
}

Status insert_text(TextState& ed, std::string_view text) {
  Status status = insert_lines(ed, text);
  if (status != TRUE) notice(ed, "%%Can not insert string");
  return status;
}

void replace_character(TextState& ed, Line& line, int offset, unsigned char c, int flag) {
  if (offset < 0 || offset >= line.used()) return;
  unsigned char old = line.text()[offset];
  if (old == c) return;
  int64_t point_number = begin_change(ed);
  int64_t number = &line == ed.point().line ? point_number : line_number_of(ed, &line);
  if (flag) mark_changed(ed, flag);
  ed.column_cache.forget(&line, offset);
  report_change(ed, false, number, offset, std::string_view(reinterpret_cast<const char*>(&old), 1));
  line.text()[offset] = c;
  report_change(ed, true, number, offset, std::string_view(reinterpret_cast<const char*>(&c), 1));
  remember_line(ed, &line, number);
}

Status replace_bytes(TextState& ed, Line& line, int offset, int length, std::string_view bytes, int flag) {
  if (offset < 0 || length < 0 || offset + length > line.used()) return FALSE;
  if (static_cast<int>(bytes.size()) == length) {
    if (flag) mark_changed(ed, flag);
    for (int i = 0; i < length; ++i)
      replace_character(ed, line, offset + i, static_cast<unsigned char>(bytes[static_cast<size_t>(i)]), 0);
    return TRUE;
  }
  Position kept = ed.point();
  ed.point() = {&line, offset};
  Status status = delete_chars(ed, length, false);
  if (status == TRUE) status = insert_bytes(ed, bytes);
  if (kept.line == &line && kept.offset > offset) {
    if (kept.offset >= offset + length) kept.offset += static_cast<int>(bytes.size()) - length;
    else kept.offset = offset;
  }
  ed.point() = kept;
  if (flag) mark_changed(ed, flag);
  return status;
}

Status replace_pieces(TextState& ed, Line& line, const std::vector<LinePiece>& pieces) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (pieces.empty()) return TRUE;
  int first = pieces.front().offset;
  int last_end = pieces.back().offset + pieces.back().length;
  if (first < 0 || last_end > line.used()) return FALSE;
  // Everything that can fail comes before the line changes.
  std::string old_span;
  std::string new_span;
  std::vector<int64_t> new_starts;  // where each piece's text starts in the new line
  try {
    old_span.assign(view_of(line).substr(static_cast<size_t>(first), static_cast<size_t>(last_end - first)));
    new_starts.reserve(pieces.size());
    int at = first;
    for (const LinePiece& piece : pieces) {
      new_span.append(old_span, static_cast<size_t>(at - first), static_cast<size_t>(piece.offset - at));
      new_starts.push_back(first + static_cast<int64_t>(new_span.size()));
      new_span += piece.text;
      at = piece.offset + piece.length;
    }
  } catch (const std::bad_alloc&) {
    notice_forced(ed, "%%Out of memory");
    return FALSE;
  }
  int64_t growth = static_cast<int64_t>(new_span.size()) - static_cast<int64_t>(old_span.size());
  int64_t new_used = line.used() + growth;
  if (new_used > LINE_SIZE_LIMIT) {
    notice_forced(ed, "%%Out of memory");
    return FALSE;
  }
  if (new_used > line.size() && !grow_line(ed, line, line_size_for(new_used))) return FALSE;
  int64_t point_number = begin_change(ed);
  int64_t number = &line == ed.point().line ? point_number : line_number_of(ed, &line);
  mark_changed(ed, WINDOW_EDIT);
  ed.column_cache.forget(&line, first);
  report_change(ed, false, number, first, old_span);
  unsigned char* text = line.text();
  std::memmove(text + first + new_span.size(), text + last_end, static_cast<size_t>(line.used() - last_end));
  if (!new_span.empty()) std::memcpy(text + first, new_span.data(), new_span.size());
  line.set_used(static_cast<int>(new_used));
  report_change(ed, true, number, first, new_span);
  remember_line(ed, &line, number);
  each_kept_position(ed, [&](Position& p, bool) {
    if (p.line != &line || p.offset < first) return;
    if (p.offset > last_end) {
      p.offset = static_cast<int>(p.offset + growth);
      return;
    }
    // The first piece that ends at or after the position.
    auto piece = std::lower_bound(pieces.begin(), pieces.end(), p.offset,
                                  [](const LinePiece& x, int offset) { return x.offset + x.length < offset; });
    size_t index = static_cast<size_t>(piece - pieces.begin());
    int64_t shift = new_starts[index] - piece->offset;  // what the pieces before it changed
    p.offset = static_cast<int>(p.offset >= piece->offset ? new_starts[index] : p.offset + shift);
  });
  return TRUE;
}

namespace {

// Types character (its bytes) over the one at point.
Status overwrite_character(TextState& ed, std::string_view character) {
  Position& point = ed.point();
  // A tab is overwritten only when it stands at an offset of 7 modulo 8:
  // the offset, not the column, and 8, not $hardtab, as overwriting has
  // always worked here (typing in OVER mode uses the column and $hardtab).
  if (point.offset < point.line->used() && (point.line->at(point.offset) != '\t' || point.offset % 8 == 7)) {
    Status status = delete_chars(ed, next_character(*point.line, point.offset, ed.settings.utf8) - point.offset, false);
    if (status != TRUE) return status;
  }
  return insert_bytes(ed, character);
}

}  // namespace

Status overwrite_char(TextState& ed, unsigned char c) {
  char byte = static_cast<char>(c);
  return overwrite_character(ed, std::string_view(&byte, 1));
}

Status overwrite_text(TextState& ed, std::string_view text) {
  Status status = TRUE;
  for (size_t at = 0; at < text.size() && status == TRUE;) {
    // With $utf8 a character of several bytes takes the place of one.
    size_t end = static_cast<size_t>(next_character(text, static_cast<int>(at), ed.settings.utf8));
    status = text[at] == '\r' ? insert_newline(ed) : overwrite_character(ed, text.substr(at, end - at));
    if (status != TRUE) notice(ed, "%%Out of memory while overwriting");
    at = text[at] == '\r' ? at + 1 : end;
  }
  return status;
}

Status append_line(TextState& ed, Buffer& buffer, std::string_view text) {
  buffer.undo.clear();  // text put in from outside the log
  journal_text_replaced(buffer, false);
  Line* line = allocate_line(ed, static_cast<int>(text.size()));
  if (!line) return FALSE;
  if (!text.empty()) std::memcpy(line->text(), text.data(), text.size());
  link_line_before(ed, line, buffer.header);
  if (buffer.point.line == buffer.header) buffer.point.line = line;
  return TRUE;
}

void remove_line(TextState& ed, Line* line) {
  begin_change(ed);
  int64_t number = line_number_of(ed, line);
  std::string text(view_of(*line));
  text += '\r';
  mark_changed(ed, WINDOW_HARD);
  report_change(ed, false, number, 0, text);
  Line* next = line->next;
  release_line(ed, line);
  remember_line(ed, next, number);
}

void record_inserted_lines(TextState& ed, Line* first, Line* end) {
  size_t size = 0;
  int64_t count = 0;
  for (Line* line = first; line != end; line = line->next, ++count) size += static_cast<size_t>(line->used()) + 1;
  record_inserted_lines(ed, first, end, count, size);
}

void record_inserted_lines(TextState& ed, Line* first, Line* end, int64_t count, size_t size) {
  if (first == end) return;
  open_change_step(ed);
  int64_t number = line_number_of(ed, first);
  // The undo log needs only the extent; the text is gathered for those that
  // follow the changes' text, and only when they are there to read it, as a
  // long paste would otherwise be copied once more for nobody.
  Buffer& buffer = *ed.current_buffer;
  if (ed.journal.active || buffer.syntax) {
    std::string text;
    text.resize(size, '\r');
    char* at = text.data();
    for (Line* line = first; line != end; line = line->next) {
      if (line->used() > 0) std::memcpy(at, line->text(), static_cast<size_t>(line->used()));
      at += line->used() + 1;
    }
    note_syntax_change(buffer, true, number, 0, text);
    journal_change(ed, true, number, 0, text);
  }
  record_inserted_extent(ed, number, 0, size, number + count, 0);
  // The change after it, at the line that follows, finds its number here
  // rather than by walking the lines just put in.
  remember_line(ed, end, number + count);
}

TrackedPosition::TrackedPosition(TextState& ed, Position position) : ed_(ed), position_(position) {
  ed_.tracked_positions.push_back(&position_);
}

TrackedPosition::~TrackedPosition() { std::erase(ed_.tracked_positions, &position_); }

}  // namespace bp
