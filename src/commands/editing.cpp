#include "commands/editing.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "commands/cmode.h"
#include "commands/motion.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/journal.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "input/prompts.h"
#include "text/characters.h"
#include "text/columns.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

// Puts in one piece of a paste at point. CR, LF and CR LF are each one line
// break; after_cr says the piece before ended in CR, whose LF may begin
// this one.
Status insert_paste_piece(Editor& ed, std::string_view text, bool& after_cr) {
  if (after_cr && !text.empty() && text.front() == '\n') text.remove_prefix(1);
  after_cr = false;
  // The next carriage return and line feed, looked for with memchr, which
  // goes through a long paste at the speed of reading it.
  auto next = [&text](size_t from, char c) {
    const void* found = from < text.size() ? std::memchr(text.data() + from, c, text.size() - from) : nullptr;
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
  };
  size_t cr = next(0, '\r');
  size_t lf = next(0, '\n');
  // Past the line break at i, and where the next one is.
  auto past_break = [&](size_t i) {
    if (i == cr && lf == i + 1 && lf < text.size()) ++i;  // CR LF: one line break
    else after_cr = i == cr && i + 1 == text.size();
    size_t start = i + 1;
    if (cr < start) cr = next(start, '\r');
    if (lf < start) lf = next(start, '\n');
    return start;
  };
  size_t found = std::min(cr, lf);
  if (found == text.size()) return insert_bytes(ed, text);
  Status status = insert_bytes(ed, text.substr(0, found));
  if (status == TRUE) status = insert_newline(ed);
  if (status != TRUE) return status;
  size_t start = past_break(found);
  // The whole lines after it go in as new lines linked at once, as a file
  // inserted is, so a long paste costs what reading it would.
  Line* end = ed.point().line;
  Line* before = end->prev;
  int64_t count = 0;
  size_t size = 0;
  while ((found = std::min(cr, lf)) < text.size()) {
    size_t length = found - start;
    Line* line = allocate_line(ed, static_cast<int>(length));
    if (!line) {
      status = FALSE;
      break;
    }
    if (length > 0) std::memcpy(line->text(), text.data() + start, length);
    if (count == 0) mark_changed(ed, WINDOW_HARD);
    link_line_before(ed, line, end);
    ++count;
    size += length + 1;
    start = past_break(found);
  }
  record_inserted_lines(ed, before->next, end, count, size);
  if (status != TRUE) return status;
  return insert_bytes(ed, text.substr(start));
}

}  // namespace

Status insert_paste(Editor& ed) {
  // A paste refused leaves its text to be dropped with the next key.
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  bool after_cr = false;
  bool journalled = true;
  std::string_view piece;
  while (read_paste_piece(ed, piece)) {
    Status status = insert_paste_piece(ed, piece, after_cr);
    // Each piece goes into the journal as it goes in, so that a long paste
    // is never held a second time in records waiting to be written. A
    // journal refused is tried again once, after the paste, as after any
    // command, not at every piece.
    if (journalled) {
      write_journals(ed);
      journalled = ed.current_buffer->journal.open();
    }
    if (status != TRUE) return status;
  }
  return TRUE;
}

namespace {

// A text read on the message line and ended by the search terminator, so
// that a typed Return becomes part of it.
Status ask_text(Editor& ed, const char* prompt, std::string& text) {
  if (ed.macro.executing) return take_line_reply(ed, text, 129);
  if (ed.message.discmd) message_write(ed, "%s", prompt);
  return read_reply(ed, text, 129, ed.search_terminator);
}

Status insert_repeatedly(Editor& ed, bool f, int n, const char* prompt, Status (*put)(TextState&, std::string_view)) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  std::string text;
  Status status = ask_text(ed, prompt, text);
  if (status != TRUE) return status;
  if (!f) n = 1;
  int64_t times = n < 0 ? -static_cast<int64_t>(n) : n;
  status = TRUE;
  // A count can ask for more than anyone waits for: the abort key stops it.
  for (int64_t i = 0; i < times && status == TRUE; ++i) {
    if (i > 0 && stop_requested(ed)) return report_abort(ed);
    status = put(ed, text);
  }
  return status;
}

// The bytes the n characters from point take.
int64_t bytes_of_characters_at_point(Editor& ed, int n) {
  const Position& point = ed.point();
  return bytes_of_characters(point.line, point.offset, ed.current_buffer->header, n, ed.settings.utf8);
}

}  // namespace

int point_column(Editor& ed, bool indent_only) {
  // The display's rule without $disphigh: columns here are those of the
  // text, which macros and the motion commands count the same way on any
  // display.
  const Line& line = *ed.point().line;
  if (!indent_only) return column_of(line, ed.point().offset, ed.settings.text_columns());
  int column = 0;
  for (int i = 0; i < ed.point().offset && i < line.used(); ++i) {
    unsigned char c = line.at(i);
    if (c != ' ' && c != '\t') break;
    column = next_column(c, column, ed.settings.hardtab);
  }
  return column;
}

Status move_to_column(Editor& ed, int column) {
  Position& point = ed.point();
  const Line& line = *point.line;
  ColumnRule rule = ed.settings.text_columns();
  std::string_view text = view_of(line);
  int current = 0;
  int offset = 0;
  // Inside a wide character or a tab point goes past it.
  while (offset < line.used() && current < column) {
    CharacterShape shape = shape_at(text, offset, rule);
    current = column_after(shape, line.at(offset), current, rule);
    offset = shape.end;
  }
  point.offset = offset;
  return current >= column ? TRUE : FALSE;
}

Status set_fill_column(Editor& ed, bool, int n) {
  ed.settings.fillcol = n;
  message_write(ed, "[Fill column is %d]", n);
  return TRUE;
}

Status clear_message_line(Editor& ed, bool, int) {
  message_force(ed, "");
  return TRUE;
}

Status write_message(Editor& ed, bool, int) {
  std::string text;
  Status status = prompt_reply(ed, "Message to write: ", text, 128);
  if (status != TRUE) return status;
  message_force(ed, "%s", text);
  return TRUE;
}

Status insert_string(Editor& ed, bool f, int n) {
  return insert_repeatedly(ed, f, n, "String to insert: ", insert_text);
}

Status overwrite_string(Editor& ed, bool f, int n) {
  return insert_repeatedly(ed, f, n, "String to overwrite: ", overwrite_text);
}

Status buffer_position(Editor& ed, bool, int) {
  Buffer& buffer = *ed.current_buffer;
  const Position& point = ed.point();
  int64_t lines = 0;
  int64_t characters = 0;
  int64_t point_lines = -1;
  int64_t before_point = 0;
  int at_point = '\r';
  for (Line* line = buffer.first_line(); line != buffer.header; line = line->next) {
    if (line == point.line) {
      point_lines = lines;
      before_point = characters + point.offset;
      at_point = character_at(*line, point.offset, ed.settings.utf8);
    }
    ++lines;
    characters += line->used() + 1;
  }
  if (point_lines < 0) {
    point_lines = lines;
    before_point = characters;
  }
  int percent = characters > 0 ? static_cast<int>(before_point * 100 / characters) : 0;
  int end_column = column_of(*point.line, point.line->used(), ed.settings.text_columns());
  message_write(ed, "Line %D/%D Col %d/%d Char %D/%D (%d%%) char = 0x%x", point_lines + 1, lines + 1,
                point_column(ed, false), end_column, before_point, characters, percent, at_point);
  return TRUE;
}

Status transpose_characters(Editor& ed, bool, int) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Position& point = ed.point();
  Line& line = *point.line;
  bool utf8 = ed.settings.utf8;
  int at = point.offset == line.used() ? previous_character(line, point.offset, utf8) : point.offset;
  if (at == 0 || line.used() < 2) return FALSE;
  int before = previous_character(line, at, utf8);
  int end = next_character(line, at, utf8);
  if (end - before == 2) {
    unsigned char first = line.at(before);
    replace_character(ed, line, before, line.at(at), WINDOW_EDIT);
    replace_character(ed, line, at, first, WINDOW_EDIT);
    return TRUE;
  }
  // Characters of several bytes: the two change places as wholes.
  std::string swapped(reinterpret_cast<const char*>(line.text()) + at, static_cast<size_t>(end - at));
  swapped.append(reinterpret_cast<const char*>(line.text()) + before, static_cast<size_t>(at - before));
  bool point_between = point.offset == at;
  ignore(replace_bytes(ed, line, before, end - before, swapped, WINDOW_EDIT));
  if (point_between) point.offset = before + (end - at);  // still between the two
  return TRUE;
}

Status quote_character(Editor& ed, bool, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  KeyCode key = read_key(ed);
  if (key == KEY_PASTE) return insert_paste(ed);  // text as it is already, once
  if (n < 0) return FALSE;
  if (n == 0) return TRUE;
  if (key & (KEY_FN | KEY_MOUSE)) {
    std::string text = key_to_text(key);
    Status status = TRUE;
    for (int i = 0; i < n && status == TRUE; ++i) status = insert_text(ed, text);
    return status;
  }
  return linsert(ed, n, static_cast<unsigned char>(key_to_char(key)));
}

Status handle_tab(Editor& ed, bool, int n) {
  if (n < 0) return FALSE;
  if (n != 1) {
    ed.settings.softtab = std::min(n, TAB_WIDTH_LIMIT);
    return TRUE;
  }
  int soft = ed.settings.softtab;
  if (soft == 0) return linsert(ed, 1, '\t');
  return linsert(ed, soft - point_column(ed, false) % soft, ' ');
}

Status open_line(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return FALSE;
  if (n == 0) return TRUE;
  if (!room_for_lines(ed, n)) return FALSE;
  for (int i = 0; i < n; ++i) {
    Status status = insert_newline(ed);
    if (status != TRUE) return status;
  }
  return backward_character(ed, f, n);
}

Status newline(Editor& ed, bool, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return FALSE;
  Buffer& buffer = *ed.current_buffer;
  if (n == 1 && (buffer.modes & MODE_CMODE) && ed.point().line != buffer.header) return c_newline(ed);
  if ((buffer.modes & MODE_WRAP) && ed.settings.fillcol > 0 && point_column(ed, false) > ed.settings.fillcol)
    ignore(ed.hook_runner(ed.hooks.wrap_hook, false, 1));
  if (!room_for_lines(ed, n)) return FALSE;
  for (int i = 0; i < n; ++i) {
    Status status = insert_newline(ed);
    if (status != TRUE) return status;
  }
  return TRUE;
}

Status newline_and_indent(Editor& ed, bool, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return FALSE;
  int tab = ed.settings.hardtab < 1 ? 1 : ed.settings.hardtab;
  if (!room_for_lines(ed, n)) return FALSE;
  for (int i = 0; i < n; ++i) {
    const Line& line = *ed.point().line;
    int column = 0;
    for (int k = 0; k < line.used() && (line.at(k) == ' ' || line.at(k) == '\t'); ++k)
      column = next_column(line.at(k), column, tab);
    if (insert_newline(ed) != TRUE) return FALSE;
    if (column / tab > 0 && linsert(ed, column / tab, '\t') != TRUE) return FALSE;
    if (column % tab > 0 && linsert(ed, column % tab, ' ') != TRUE) return FALSE;
  }
  return TRUE;
}

Status delete_blank_lines(Editor& ed, bool, int) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  Buffer& buffer = *ed.current_buffer;
  Line* line = ed.point().line;  // at the end of the buffer, the header: empty like a blank line
  while (line->used() == 0 && line->prev != buffer.header) line = line->prev;
  int64_t count = 0;
  for (Line* next = line->next; next != buffer.header && next->used() == 0; next = next->next) ++count;
  if (count == 0) return TRUE;
  ed.point() = {line->next, 0};
  ed.current_window->flags |= WINDOW_MOVE;
  return delete_chars(ed, count, false);
}

Status delete_next_character(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return delete_previous_character(ed, f, opposite(n));
  if (f) kill_begin(ed);
  return delete_chars(ed, bytes_of_characters_at_point(ed, n), f);
}

Status delete_previous_character(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return delete_next_character(ed, f, opposite(n));
  if (f) kill_begin(ed);
  Status status = backward_character(ed, f, n);
  if (status != TRUE) return status;
  return delete_chars(ed, bytes_of_characters_at_point(ed, n), f);
}

Status insert_space(Editor& ed, bool f, int n) {
  Status status = linsert(ed, n, ' ');
  if (status != TRUE) return status;
  return backward_character(ed, f, n);
}

Status kill_to_end_of_line(Editor& ed, bool f, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  kill_begin(ed);
  Position point = ed.point();
  Line* header = ed.current_buffer->header;
  int64_t amount = 0;
  if (!f) {
    amount = point.line->used() - point.offset;
    if (amount == 0) amount = 1;
  } else if (n == 0) {
    amount = -point.offset;
  } else if (n > 0) {
    if (point.line == header) return FALSE;
    amount = point.line->used() - point.offset + 1;
    Line* line = point.line->next;
    for (int i = 1; i < n; ++i, line = line->next) {
      if (line == header) return FALSE;
      amount += line->used() + 1;
    }
  } else {
    amount = -point.offset;
    Line* line = point.line->prev;
    for (int i = 0; i < -static_cast<int64_t>(n); ++i, line = line->prev) {
      if (line == header) return FALSE;
      amount -= line->used() + 1;
    }
  }
  return delete_chars(ed, amount, true);
}

std::string current_line_text(Editor& ed) {
  std::string text = ed.point().line->str();
  if (text.size() > 127) text.resize(127);
  return text;
}

Status replace_current_line(Editor& ed, std::string_view text) {
  Buffer* buffer = ed.current_buffer;
  bool on_last_line = ed.point().line->next == buffer->header;
  ed.point().offset = 0;
  Status status = kill_to_end_of_line(ed, true, 1);
  if (status != TRUE) return status;
  status = insert_text(ed, text);
  if (status != TRUE) return status;
  if (on_last_line) {
    // The killed last line took its line break with it: the new text is the
    // last line again, with no empty line added after it.
    if (ed.point().line == buffer->header) {
      status = insert_newline(ed);
      if (status != TRUE) return status;
      ed.point().line = buffer->header->prev;
    }
    ed.point().offset = 0;
    return TRUE;
  }
  status = insert_newline(ed);
  if (status != TRUE) return status;
  return previous_line(ed, true, 1);
}

}  // namespace bp
