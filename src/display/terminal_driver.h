// The terminal driver: the only writer of escape sequences.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "system/console.h"

namespace bp {

class TerminalDriver {
 public:
  explicit TerminalDriver(Console& console) : console_(console) {}

  // Dimensions: rows above the message line, columns in use.
  int max_rows = 24;
  int rows = 24;
  int max_cols = 80;
  int cols = 80;
  int row_origin = 0;
  int col_origin = 0;
  int margin = 8;
  int scroll_size = 64;
  int pause = 100;
  bool has_reverse_video = false;
  int colours = 8;  // the terminal's colours, as its entry says
  std::string screen_resolution;

  bool open();
  void close();
  bool key_waiting();
  // The terminal, for reading keys: what is buffered is flushed first.
  Console& console() { return console_; }
  // One display byte. Control and C1 bytes never pass as themselves.
  void put_char(unsigned char c);
  // Sends one character of UTF-8 text (with the marks on it) as it is; a
  // control code or a byte that is not valid UTF-8 in it goes out as "?".
  void put_text(std::string_view character);
  // Line-end bytes for the shut-down after a failure.
  void put_raw_newline();
  void flush();
  void move(int row, int column);
  void erase_to_eol();
  void erase_to_eop(int global_foreground, int global_background);
  void clear_desktop(int global_foreground, int global_background) {
    erase_to_eop(global_foreground, global_background);
  }
  void beep();
  void reverse_video(int state);
  int change_resolution(const std::string&) { return 1; }
  void set_foreground(int colour);
  void set_background(int colour);
  // A foreground within a row's text (syntax colours, and the row's own
  // after them): from one plain colour to another only the foreground
  // changes, as nothing bold or reversed needs undoing.
  void set_text_foreground(int colour);
  // Takes the size of the terminal into the dimensions.
  void apply_size(int terminal_rows, int terminal_cols);
  // Columns in use, with the sideways-scrolling margin and step that follow them.
  void set_columns(int columns);
  // What a resize does; the console calls it while waiting for a key, and
  // apply_pending_resize at other times.
  void set_resize_handler(std::function<void(int, int)> handler) {
    resize_handler_ = handler;
    console_.set_resize_handler(std::move(handler));
  }
  void apply_pending_resize() {
    int terminal_rows = 0;
    int terminal_cols = 0;
    if (resize_handler_ && console_.take_resize(terminal_rows, terminal_cols))
      resize_handler_(terminal_rows, terminal_cols);
  }
  void set_ending_handler(std::function<void()> handler) { console_.set_ending_handler(std::move(handler)); }
  bool take_resize(int& terminal_rows, int& terminal_cols) {
    return console_.take_resize(terminal_rows, terminal_cols);
  }
  void set_mouse_reporting(int mode) { console_.set_mouse_reporting(mode); }
  void set_bracketed_paste(bool on) { console_.set_bracketed_paste(on); }
  // The next piece of the text of the paste whose key was read last (see Console).
  bool read_paste(std::string& piece) { return console_.read_paste(piece); }
  // Lends the terminal to another program and takes it back (see Console);
  // afterwards nothing is assumed about the terminal's colours.
  void hand_over() {
    flush();
    console_.hand_over();
  }
  // Written while the terminal is lent: plain text on the program's screen.
  void write_lent(const std::string& text) {
    flush();
    console_.write(text.data(), text.size());
  }
  void take_back(bool wait_for_key) {
    console_.take_back(wait_for_key);
    current_foreground_ = current_background_ = -1;
    reverse_state_ = 0;
  }
  // Shows what is buffered, then waits up to timeout_ms or until a key arrives.
  bool wait_for_key(int timeout_ms) {
    flush();
    return console_.wait_for_input(timeout_ms);
  }

  bool utf8 = true;  // bytes 0xA0-0xFF go out as their Latin-1 characters
  // The terminal draws an emoji sequence joined by zero-width joiners or a
  // flag in 2 cells (its grapheme cluster mode is on, or it said so when
  // asked at open); false keeps the sum of the code points' widths, also
  // when the terminal did not answer.
  bool joined_emoji_wide = false;
  // The TERM that has no terminfo entry here, so that xterm's sequences are
  // used; empty when the terminal's entry was read.
  std::string terminal_without_entry;
  // How long open() waits for the terminal's answers.
  static constexpr int answer_wait_ms = 250;

  // The most text sent to the clipboard at once: its base64 form stays
  // under 100000 bytes, which xterm, tmux and the terminals that take OSC 52
  // at all accept.
  static constexpr size_t clipboard_limit = 74994;
  // Puts text on the terminal's clipboard (OSC 52, base64); goes out with
  // the next flush. Text over clipboard_limit is not sent.
  void send_to_clipboard(std::string_view text);

 private:
  void put_number(int value);
  void put_sequence(const char* text);
  // Asks the terminal how it draws joined emoji (see joined_emoji_wide).
  void learn_joined_emoji_width();

  Console& console_;
  ScreenControls controls_;
  DrawingStrings drawing_;  // the entry's; ANSI forms where empty
  std::function<void(int, int)> resize_handler_;
  std::string output_;
  int current_foreground_ = -1;
  int current_background_ = -1;
  int reverse_state_ = 0;
  bool opened_ = false;
};

}  // namespace bp
