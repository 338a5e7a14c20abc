#include "display/message_line.h"

#include "core/editor.h"
#include "display/display.h"
#include "text/characters.h"

namespace bp {

namespace {

// Shows the bytes held back as UTF-8 characters; a byte that is not part
// of one shows as "<XX>", as in the text.
void show_pending(Editor& ed) {
  TerminalDriver& term = ed.term;
  std::string& pending = ed.message.pending;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pending.data());
  int size = static_cast<int>(pending.size());
  for (int at = 0; at < size;) {
    CodePoint code = read_code(bytes + at, size - at);
    if (int value = hex_value_of(code.value); value < 0) {
      int width = code_width(code.value);
      if (ed.display.cursor_col_cache + width < term.cols)
        term.put_text(std::string_view(pending).substr(static_cast<size_t>(at), static_cast<size_t>(code.length)));
      ed.display.cursor_col_cache += width;
    } else {
      for (char shown : hex_form(value)) {
        if (ed.display.cursor_col_cache + 1 < term.cols) term.put_char(static_cast<unsigned char>(shown));
        ++ed.display.cursor_col_cache;
      }
    }
    at += code.length;
  }
  pending.clear();
}

}  // namespace

void message_put_char(Editor& ed, unsigned char c) {
  TerminalDriver& term = ed.term;
  MessageState& message = ed.message;
  if (ed.settings.utf8 && (c >= 0x80 || !message.pending.empty())) {
    if (c >= 0x80) {
      message.pending += static_cast<char>(c);
      if (message.last_message.size() < LAST_MESSAGE_LIMIT) message.last_message += static_cast<char>(c);
      message.shown += static_cast<char>(c);
      if (!ends_inside_sequence(message.pending)) show_pending(ed);
      return;
    }
    show_pending(ed);  // a character cut short
  }
  if (c == '\n') {
    // A line feed scrolls the screen up a row: messages written after it
    // stand below the one before (reports of nested macro runs).
    term.put_raw_newline();
    ed.display.cursor_col_cache = 0;
    mark_screen_garbage(ed);
    if (message.last_message.size() < LAST_MESSAGE_LIMIT) message.last_message += '\n';
    message.shown.clear();
    return;
  }
  if (c == '\b') {
    if (ed.display.cursor_col_cache + 1 < term.cols) term.put_char(c);
    if (!message.last_message.empty()) message.last_message.pop_back();
    if (!message.shown.empty()) message.shown.pop_back();
    return;
  }
  if (c < 0x20 || c == 0x7F) {
    // Shown as ^ and a letter: two columns.
    if (ed.display.cursor_col_cache + 1 < term.cols) term.put_char('^');
    ++ed.display.cursor_col_cache;
    if (ed.display.cursor_col_cache + 1 < term.cols) term.put_char(static_cast<unsigned char>(c ^ 0x40));
    ++ed.display.cursor_col_cache;
  } else {
    if (ed.display.cursor_col_cache + 1 < term.cols) term.put_char(c);
    ++ed.display.cursor_col_cache;
  }
  if (message.last_message.size() < LAST_MESSAGE_LIMIT) message.last_message += static_cast<char>(c);
  message.shown += static_cast<char>(c);
}

void message_back_up(Editor& ed) {
  message_put_char(ed, '\b');
  --ed.display.cursor_col_cache;
  message_put_char(ed, ' ');  // advances the column again
  message_put_char(ed, '\b');
  --ed.display.cursor_col_cache;
}

int message_column(const Editor& ed) { return ed.display.cursor_col_cache; }

void message_count_hidden(Editor& ed, int columns) { ed.display.cursor_col_cache += columns; }

void message_put_text(Editor& ed, std::string_view text) {
  for (char c : text) message_put_char(ed, static_cast<unsigned char>(c));
}

void message_show(Editor& ed, std::string_view text, bool forced) {
  if (!ed.message.discmd && !forced) return;
  TerminalDriver& term = ed.term;
  term.set_foreground(ed.global_foreground);
  term.set_background(ed.global_background);
  move_cursor(ed, term.rows, 0);
  ed.message.last_message.clear();
  ed.message.shown.clear();
  ed.message.pending.clear();
  message_put_text(ed, text);
  if (!ed.message.pending.empty()) show_pending(ed);
  term.erase_to_eol();
  term.flush();
  ed.message.present = true;
}

void message_write_args(Editor& ed, std::string_view format, std::initializer_list<MessageArg> args) {
  message_show(ed, format_message(format, args), false);
}

void message_force_args(Editor& ed, std::string_view format, std::initializer_list<MessageArg> args) {
  message_show(ed, format_message(format, args), true);
}

void message_erase(Editor& ed) {
  TerminalDriver& term = ed.term;
  move_cursor(ed, term.rows, 0);
  if (!ed.message.discmd) return;
  term.set_foreground(ed.global_foreground);
  term.set_background(ed.global_background);
  term.erase_to_eol();
  term.flush();
  ed.message.present = false;
  ed.message.shown.clear();
}

void message_redraw(Editor& ed) {
  MessageState& message = ed.message;
  if (!message.present || !message.discmd) return;
  std::string text = std::move(message.shown);
  std::string last = message.last_message;
  message.shown.clear();
  TerminalDriver& term = ed.term;
  term.set_foreground(ed.global_foreground);
  term.set_background(ed.global_background);
  move_cursor(ed, term.rows, 0);
  message.pending.clear();
  message_put_text(ed, text);
  if (!message.pending.empty()) show_pending(ed);
  term.erase_to_eol();
  term.flush();
  message.last_message = last;
}

void message_erase_forced(Editor& ed) {
  bool saved = ed.message.discmd;
  ed.message.discmd = true;
  message_erase(ed);
  ed.message.discmd = saved;
}

}  // namespace bp
