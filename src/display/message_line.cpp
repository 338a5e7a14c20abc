/*
 * Keeps what the message line holds as state and sends it through the display's row model. Each
 * write adds bytes to shown and to last_message, then draw_message_row lays shown out and sets
 * column, and send_message_row sends what differs. message_show, message_start_reply and
 * message_erase clear shown first; discmd gates only message_show and message_erase.
 */
#include "display/message_line.h"

#include "display/display.h"
#include "display/display_state.h"

namespace bp {

namespace {

// Caps the record at LAST_MESSAGE_LIMIT bytes; later bytes still show on the line but are not
// recorded.
void record(MessageState& message, char c) {
  if (message.last_message.size() < LAST_MESSAGE_LIMIT) message.last_message += c;
}

// Adds a byte to what the line holds, without sending it yet.
void add_char(DisplayLayerState& ed, unsigned char c) {
  MessageState& message = ed.message;
  if (c == '\n') {
    // A line feed scrolls the screen up a row: messages written after it
    // stand below the one before (reports of nested macro runs) until the
    // screen is drawn again.
    message_lay_out(ed);
    // The row goes out before the scroll so its text moves up with the terminal; shown then starts
    // empty, laid out at column 0.
    send_message_row(ed);
    scroll_message_line(ed);
    record(message, '\n');
    message.shown.clear();
    message_lay_out(ed);
    return;
  }
  // A backspace removes one byte from each copy, not a whole character, and does nothing to an
  // empty one.
  if (c == '\b') {
    if (!message.last_message.empty()) message.last_message.pop_back();
    if (!message.shown.empty()) message.shown.pop_back();
    return;
  }
  record(message, static_cast<char>(c));
  message.shown += static_cast<char>(c);
}

void show_text(DisplayLayerState& ed, std::string_view text) {
  for (char c : text) add_char(ed, static_cast<unsigned char>(c));
  message_lay_out(ed);
  send_message_row(ed);
}

}  // namespace

void message_lay_out(DisplayLayerState& ed) { ed.message.column = draw_message_row(ed, ed.message.shown); }

void message_put_char(DisplayLayerState& ed, unsigned char c) {
  char byte = static_cast<char>(c);
  show_text(ed, std::string_view(&byte, 1));
}

void message_put_text(DisplayLayerState& ed, std::string_view text) { show_text(ed, text); }

int message_column(const DisplayLayerState& ed) { return ed.message.column; }

void message_take_back(DisplayLayerState& ed, int bytes) {
  MessageState& message = ed.message;
  for (int i = 0; i < bytes; ++i) {
    if (!message.last_message.empty()) message.last_message.pop_back();
    if (!message.shown.empty()) message.shown.pop_back();
  }
  message_lay_out(ed);
  send_message_row(ed);
}

void message_start_reply(DisplayLayerState& ed) {
  ed.message.shown.clear();
  message_lay_out(ed);
  send_message_row(ed);
}

void message_show(DisplayLayerState& ed, std::string_view text, bool forced) {
  // With discmd FALSE an unforced message leaves both the line and last_message as they were.
  if (!ed.message.discmd && !forced) return;
  MessageState& message = ed.message;
  message.last_message.clear();
  message.shown.clear();
  show_text(ed, text);
  ed.term.flush();
  message.present = true;
}

void message_write_args(DisplayLayerState& ed, std::string_view format, std::initializer_list<MessageArg> args) {
  message_show(ed, format_message(format, args), false);
}

void message_force_args(DisplayLayerState& ed, std::string_view format, std::initializer_list<MessageArg> args) {
  message_show(ed, format_message(format, args), true);
}

void message_erase(DisplayLayerState& ed) {
  MessageState& message = ed.message;
  // With discmd FALSE the text stays and only the cursor moves to row term.rows: on a 24-row
  // terminal that is 23, the last row.
  if (message.discmd) {
    message.shown.clear();
    message_lay_out(ed);
    send_message_row(ed);
    message.present = false;
  }
  move_cursor(ed, ed.term.rows, 0);
  ed.term.flush();
}

void message_erase_forced(DisplayLayerState& ed) {
  bool saved = ed.message.discmd;
  ed.message.discmd = true;
  message_erase(ed);
  ed.message.discmd = saved;
}

}  // namespace bp
