// The region between point and mark 0, the commands on it, narrowing, and
// the commands on ranges of lines.
#include "commands/regions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "commands/motion.h"
#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "text/characters.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }
int tab_width(Editor& ed) { return ed.settings.hardtab < 1 ? 1 : ed.settings.hardtab; }

// Calls visit(line, offset) for every byte of the region; a line end
// comes as offset == line->used().
template <typename Visit>
Status walk_region(const Region& region, Visit visit) {
  Line* line = region.line;
  int offset = region.offset;
  for (int64_t left = region.size; left > 0; --left) {
    Status status = visit(line, offset);
    if (status != TRUE) return status;
    if (offset >= line->used()) {
      line = line->next;
      offset = 0;
    } else {
      ++offset;
    }
  }
  return TRUE;
}

Status change_region_case(Editor& ed, bool upper) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Region region;
  if (compute_region(ed, region) != TRUE) return FALSE;
  mark_changed(ed, WINDOW_HARD);
  Line* line = region.line;
  int offset = region.offset;
  for (int64_t left = region.size; left > 0;) {
    if (offset >= line->used()) {
      line = line->next;
      offset = 0;
      --left;
      continue;
    }
    left -= next_character(*line, offset, ed.settings.utf8) - offset;
    offset = change_character_case(ed, *line, offset, upper, 0);
  }
  return TRUE;
}

// The lines a line-range command works on: n lines from point's line with
// an argument (upward when n is negative), else the region's lines with
// point at its start. Each line is handled, then point moves a line on.
// A count past the buffer's end stops there: the last line would only be
// handled again, to no effect.
template <typename Handle>
Status for_each_line(Editor& ed, bool f, int n, bool offset_to_start, Handle handle) {
  int64_t count = f ? (n < 0 ? -static_cast<int64_t>(n) : n) : region_line_count(ed);
  int step = f && n < 0 ? -1 : 1;
  for (int64_t i = 0; i < count; ++i) {
    if (offset_to_start) ed.point().offset = 0;
    if (handle(*ed.point().line) != TRUE) break;
    Line* before = ed.point().line;
    if (next_line(ed, true, step) != TRUE || ed.point().line == before) break;
  }
  if (offset_to_start) ed.point().offset = 0;
  mark_changed(ed, WINDOW_EDIT);
  ed.this_command_flags &= ~CMD_LINE_MOVE;
  return TRUE;
}

// Replaces the tab at offset by spaces up to the next tab stop. The stop
// is counted from the tab's offset in the line, not its column, as the
// editor always has: lines with control bytes or earlier tabs before it
// get fewer spaces than the display shows.
Status expand_tab_at(Editor& ed, int offset) {
  int tab = tab_width(ed);
  ed.point().offset = offset;
  Status status = delete_chars(ed, 1, false);
  if (status != TRUE) return status;
  status = linsert(ed, tab - offset % tab, ' ');
  ed.point().offset = offset;
  return status;
}

}  // namespace

int change_character_case(Editor& ed, Line& line, int offset, bool upper, int flag) {
  const CaseTables& cases = ed.case_tables;
  unsigned char c = line.at(offset);
  if (!ed.settings.utf8 || c < 0x80) {
    unsigned char changed = upper ? cases.to_upper(c) : cases.to_lower(c);
    if (changed != c) replace_character(ed, line, offset, changed, flag);
    return offset + 1;
  }
  // Each code point by its simple case mapping; marks stay as they are.
  int end = next_character(line, offset, true);
  std::string changed;
  for (int at = offset; at < end;) {
    CodePoint code = decode_utf8(line.text() + at, end - at);
    std::string bytes;
    if (code.value != INVALID_BYTE) bytes = encode_utf8(upper ? upper_code(code.value) : lower_code(code.value));
    if (bytes.empty()) bytes.assign(reinterpret_cast<const char*>(line.text()) + at, static_cast<size_t>(code.length));
    changed += bytes;
    at += code.length;
  }
  if (changed == view_of(line).substr(static_cast<size_t>(offset), static_cast<size_t>(end - offset))) return end;
  if (replace_bytes(ed, line, offset, end - offset, changed, flag) != TRUE) return end;
  return offset + static_cast<int>(changed.size());
}

Status compute_region(Editor& ed, Region& region) {
  Window& window = *ed.current_window;
  const Position& point = window.point;
  const Position& mark = window.marks[0];
  if (!mark.line) {
    message_write(ed, "No mark set in this window");
    return FALSE;
  }
  if (mark.line == point.line) {
    region.line = point.line;
    region.offset = std::min(point.offset, mark.offset);
    region.size = std::abs(static_cast<int64_t>(point.offset) - mark.offset);
    return TRUE;
  }
  // Outward from point in both directions at once: the work grows with the
  // distance to the mark, not with the buffer.
  Line* header = ed.current_buffer->header;
  Line* forward = point.line;
  int64_t forward_size = static_cast<int64_t>(point.line->used()) - point.offset + 1;
  Line* backward = point.line;
  int64_t backward_size = point.offset;
  while (forward != header || backward->prev != header) {
    if (forward != header) {
      forward = forward->next;
      if (forward == mark.line) {
        region = {point.line, point.offset, forward_size + mark.offset};
        return TRUE;
      }
      forward_size += forward->used() + 1;
    }
    if (backward->prev != header) {
      backward = backward->prev;
      backward_size += backward->used() + 1;
      if (backward == mark.line) {
        region = {mark.line, mark.offset, backward_size - mark.offset};
        return TRUE;
      }
    }
  }
  message_write(ed, "Bug: lost mark");
  return FALSE;
}

int64_t region_line_count(Editor& ed) {
  Region region;
  if (compute_region(ed, region) != TRUE) return 0;
  int64_t left = region.offset + region.size;
  int64_t count = 0;
  Line* header = ed.current_buffer->header;
  for (Line* line = region.line; left > 0 && line != header; line = line->next) {
    left -= line->used() + 1;
    ++count;
  }
  ed.point() = {region.line, region.offset};
  ed.current_window->flags |= WINDOW_MOVE;
  return count;
}

std::string region_to_text(const Region& region) {
  std::string text;
  text.reserve(static_cast<size_t>(region.size));
  ignore(walk_region(region, [&](Line* line, int offset) {
    text += offset < line->used() ? static_cast<char>(line->at(offset)) : '\r';
    return TRUE;
  }));
  return text;
}

Status kill_region(Editor& ed, bool, int) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Region region;
  if (compute_region(ed, region) != TRUE) return FALSE;
  kill_begin(ed);
  ed.point() = {region.line, region.offset};
  ed.current_window->flags |= WINDOW_MOVE;
  return delete_chars(ed, region.size, true);
}

Status copy_region(Editor& ed, bool, int) {
  Region region;
  if (compute_region(ed, region) != TRUE) return FALSE;
  kill_begin(ed);
  Status status = walk_region(region, [&](Line* line, int offset) {
    return kill_save(ed, KillDirection::forward, offset < line->used() ? line->at(offset) : '\r');
  });
  if (status != TRUE) return status;
  message_write(ed, "[region copied]");
  return TRUE;
}

Status case_region_lower(Editor& ed, bool, int) { return change_region_case(ed, false); }
Status case_region_upper(Editor& ed, bool, int) { return change_region_case(ed, true); }

Status indent_region(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  int tabs = f ? n : 1;
  bool c_mode = (ed.current_buffer->modes & MODE_CMODE) != 0;
  return for_each_line(ed, false, 0, true, [&](const Line& line) {
    // In C mode "#" lines stay at the left edge.
    if (tabs > 0 && !(c_mode && line.used() > 0 && line.at(0) == '#')) ignore(linsert(ed, tabs, '\t'));
    return TRUE;
  });
}

Status undent_region(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  int tabs = f ? n : 1;
  int64_t count = region_line_count(ed);
  for (int64_t i = 0; i < count; ++i) {
    for (int k = 0; k < tabs; ++k) {
      ed.point().offset = 0;
      const Line& line = *ed.point().line;
      if (line.used() == 0 || line.at(0) != '\t') break;
      ignore(delete_chars(ed, 1, false));
    }
    Line* before = ed.point().line;
    if (next_line(ed, true, 1) != TRUE || ed.point().line == before) break;
  }
  ed.this_command_flags &= ~CMD_LINE_MOVE;
  mark_changed(ed, WINDOW_EDIT);
  return TRUE;
}

Status detab_region(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  return for_each_line(ed, f, n, true, [&](const Line& line) {
    for (int offset = 0; offset < line.used(); offset = next_character(line, offset, ed.settings.utf8))
      if (line.at(offset) == '\t' && expand_tab_at(ed, offset) != TRUE) return FALSE;
    return TRUE;
  });
}

Status entab_region(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  int tab = tab_width(ed);
  return for_each_line(ed, f, n, true, [&](const Line& line) {
    // Offsets stand for columns here, as in detab.
    int run = -1;  // where the current run of blanks began
    for (int offset = 0; offset < line.used(); offset = next_character(line, offset, ed.settings.utf8)) {
      if (run >= 0 && run - run % tab + tab <= offset) {
        if (offset - run >= 2) {
          ed.point().offset = run;
          if (delete_chars(ed, offset - run, false) != TRUE || linsert(ed, 1, '\t') != TRUE) return FALSE;
          offset = run + 1;
        }
        run = -1;
        if (offset >= line.used()) break;
      }
      unsigned char c = line.at(offset);
      if (c == '\t') {
        if (expand_tab_at(ed, offset) != TRUE) return FALSE;
        if (run < 0) run = offset;
      } else if (c == ' ') {
        if (run < 0) run = offset;
      } else {
        run = -1;
      }
    }
    return TRUE;
  });
}

Status trim_region(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  return for_each_line(ed, f, n, false, [&](const Line& line) {
    // Blanks before point stay: only those after it end the line.
    int keep = ed.point().offset;
    int end = line.used();
    while (end > keep && is_blank(line.at(end - 1))) --end;
    if (end == line.used()) return TRUE;
    int offset = ed.point().offset;
    ed.point().offset = end;
    Status status = delete_chars(ed, line.used() - end, false);
    ed.point().offset = offset;
    return status;
  });
}

Status narrow_to_region(Editor& ed, bool, int) {
  Buffer& buffer = *ed.current_buffer;
  if (buffer.flags & BUFFER_NARROWED) {
    message_write(ed, "%%This buffer is already narrowed");
    return FALSE;
  }
  Region region;
  if (compute_region(ed, region) != TRUE) return FALSE;
  ed.point() = {region.line, 0};
  int64_t end = region.offset + region.size;
  if (end <= region.line->used()) {
    message_write(ed, "%%Must narrow at least 1 full line");
    return FALSE;
  }
  Line* header = buffer.header;
  if (region.line != buffer.first_line()) {
    buffer.narrowed_top = buffer.first_line();
    buffer.journal.hidden_above = 0;
    for (Line* hidden = buffer.narrowed_top; hidden != region.line; hidden = hidden->next)
      ++buffer.journal.hidden_above;
    region.line->prev->next = nullptr;
    buffer.narrowed_top->prev = nullptr;
    header->next = region.line;
    region.line->prev = header;
  }
  // The line the region ends on, and every line after it, are hidden.
  Line* after = region.line;
  for (int64_t left = end; after != header && left > after->used(); after = after->next) left -= after->used() + 1;
  if (after != header) {
    buffer.narrowed_bottom = after;
    Line* last_visible = after->prev;
    header->prev->next = nullptr;
    last_visible->next = header;
    header->prev = last_visible;
    after->prev = nullptr;
  }
  for (Screen* screen = ed.first_screen; screen; screen = screen->next) {
    for (Window* window = screen->first_window; window; window = window->next) {
      if (window->buffer != &buffer) continue;
      window->top_line = region.line;
      window->point = {region.line, 0};
      window->marks.fill(window->point);
      window->flags |= WINDOW_HARD | WINDOW_MODE;
    }
  }
  buffer.flags |= BUFFER_NARROWED;
  buffer.undo.clear();  // the lines are numbered anew: undo starts again from here
  ++ed.line_epoch;
  message_write(ed, "[Buffer is narrowed]");
  return TRUE;
}

Status widen_from_region(Editor& ed, bool, int) {
  Buffer& buffer = *ed.current_buffer;
  if (!(buffer.flags & BUFFER_NARROWED)) {
    message_write(ed, "%%This buffer is not narrowed");
    return FALSE;
  }
  widen_buffer(ed, buffer);
  for (Screen* screen = ed.first_screen; screen; screen = screen->next)
    for (Window* window = screen->first_window; window; window = window->next)
      if (window->buffer == &buffer) window->flags |= WINDOW_HARD | WINDOW_MODE;
  message_write(ed, "[Buffer is widened]");
  return TRUE;
}

void widen_buffer(Editor& ed, Buffer& buffer) {
  Line* header = buffer.header;
  if (Line* top = buffer.narrowed_top) {
    Line* last = top;
    while (last->next) last = last->next;
    last->next = header->next;
    header->next->prev = last;
    header->next = top;
    top->prev = header;
    buffer.narrowed_top = nullptr;
    buffer.journal.hidden_above = 0;
  }
  if (Line* bottom = buffer.narrowed_bottom) {
    // Positions at the end of the narrowed text now stand before the lines
    // that come back below it.
    Window& window = *ed.current_window;
    if (window.buffer == &buffer) {
      if (window.point.line == header) window.point = {bottom, 0};
      for (Position& mark : window.marks)
        if (mark.line == header) mark = {bottom, 0};
    }
    Line* last = bottom;
    while (last->next) last = last->next;
    last->next = header;
    Line* last_visible = header->prev;
    last_visible->next = bottom;
    bottom->prev = last_visible;
    header->prev = last;
    buffer.narrowed_bottom = nullptr;
  }
  buffer.flags &= ~BUFFER_NARROWED;
  buffer.undo.clear();
  ++ed.line_epoch;
}

}  // namespace bp
