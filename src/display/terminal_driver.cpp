#include "display/terminal_driver.h"

#include "text/characters.h"

namespace bp {

namespace {

// xterm's mouse reporting: presses and releases, or every move too, in the
// SGR form, which has no limit on the column.
constexpr char mouse_off[] = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";
constexpr char mouse_presses[] = "\x1b[?1000h\x1b[?1006h";
constexpr char mouse_moves[] = "\x1b[?1003h\x1b[?1006h";

// The screen is taken and given back as the terminal's entry says; a
// terminal without an entry here is taken to be an xterm.
ScreenControls screen_controls(const TerminalDescription& description) {
  ScreenControls controls;
  bool xterm = description.found != TerminalDescription::Found::entry;
  controls.enter = xterm ? "\x1b[?1049h" : description.enter_alternate;
  controls.leave = "\x1b[0m";
  controls.leave += xterm ? "\x1b[?1049l" : description.leave_alternate;
  if (xterm || description.mouse) {
    controls.mouse_off = mouse_off;
    controls.mouse_presses = mouse_presses;
    controls.mouse_moves = mouse_moves;
    // A terminal that speaks xterm's mouse reports takes its paste mode too;
    // one that does not know the mode ignores it, as every private mode.
    controls.paste_on = "\x1b[?2004h";
    controls.paste_off = "\x1b[?2004l";
  }
  return controls;
}

}  // namespace

bool TerminalDriver::open() {
  screen_resolution = "NORMAL";
  has_reverse_video = true;
  TerminalDescription description = console_.identify_terminal();
  if (description.found == TerminalDescription::Found::refused) return false;
  if (description.found == TerminalDescription::Found::entry) drawing_ = description.drawing;
  else terminal_without_entry = description.name;
  controls_ = screen_controls(description);
  console_.set_screen_controls(controls_);
  colours = description.colours;
  if (!console_.open()) return false;
  opened_ = true;
  int terminal_rows = 0;
  int terminal_cols = 0;
  if (console_.size(terminal_rows, terminal_cols)) apply_size(terminal_rows, terminal_cols);
  if (utf8) learn_joined_emoji_width();
  return true;
}

void TerminalDriver::learn_joined_emoji_width() {
  // A family joined by zero-width joiners: 6 cells where the widths of its
  // code points are added up, 2 where the terminal draws clusters whole.
  static constexpr char family[] = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  flush();
  // Written on the second row, which the first drawing covers; the
  // question for the mode goes there too, so a terminal that mistakes it
  // for text shows it only where it is cleared.
  move(1, 0);
  put_sequence("[?2027$p");
  output_ += family;
  put_sequence("[6n");
  std::string question = std::move(output_);
  output_.clear();
  TerminalAnswers answers = console_.ask(question, answer_wait_ms);
  if (answers.asked) {
    move(1, 0);
    erase_to_eol();
  }
  int mode = answers.grapheme_mode;
  if (mode == 1 || mode == 2 || mode == 3) {
    joined_emoji_wide = true;
    if (mode == 2) {
      // Turned on for the editor's screen only: the shell gets the
      // terminal back as it was.
      controls_.enter += "\x1b[?2027h";
      controls_.leave.insert(0, "\x1b[?2027l");
      console_.set_screen_controls(controls_);
      put_sequence("[?2027h");
    }
  } else {
    joined_emoji_wide = answers.cursor_row == 2 && answers.cursor_column == 3;
  }
}

void TerminalDriver::apply_size(int terminal_rows, int terminal_cols) {
  if (terminal_rows < 3) terminal_rows = 3;
  if (terminal_cols < 10) terminal_cols = 10;
  max_rows = terminal_rows - 1;
  rows = terminal_rows - 1;
  max_cols = terminal_cols;
  set_columns(terminal_cols);
}

void TerminalDriver::set_columns(int columns) {
  cols = columns;
  margin = cols / 10;
  scroll_size = cols - 2 * margin;
}

void TerminalDriver::close() {
  if (!opened_) return;
  set_foreground(7);
  set_background(0);
  flush();
  console_.close();
  opened_ = false;
}

bool TerminalDriver::key_waiting() { return console_.event_waiting(); }

void TerminalDriver::put_char(unsigned char c) {
  if (c < 0x20 || c == 0x7F) {
    // Only the backspace of the reply editor passes; anything else would
    // move the cursor or change the terminal.
    output_ += c == 0x08 ? '\b' : '?';
  } else if (c < 0x80) {
    output_ += static_cast<char>(c);
  } else if (c < 0xA0) {
    output_ += '?';  // a C1 control: shown as a substitute
  } else if (!utf8) {
    output_ += static_cast<char>(c);
  } else {
    output_ += static_cast<char>(0xC0 | (c >> 6));
    output_ += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void TerminalDriver::put_text(std::string_view character) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
  int size = static_cast<int>(character.size());
  for (int at = 0; at < size;) {
    CodePoint code = decode_utf8(bytes + at, size - at);
    if (code.value < 0x20 || code.value == 0x7F || shown_as_hex(code.value)) output_ += '?';
    else output_.append(character.substr(static_cast<size_t>(at), static_cast<size_t>(code.length)));
    at += code.length;
  }
}

void TerminalDriver::send_to_clipboard(std::string_view text) {
  if (text.size() > clipboard_limit) return;
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  put_sequence("]52;c;");
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  for (size_t at = 0; at < size; at += 3) {
    unsigned int group = static_cast<unsigned int>(bytes[at]) << 16;
    if (at + 1 < size) group |= static_cast<unsigned int>(bytes[at + 1]) << 8;
    if (at + 2 < size) group |= bytes[at + 2];
    output_ += digits[(group >> 18) & 63];
    output_ += digits[(group >> 12) & 63];
    output_ += at + 1 < size ? digits[(group >> 6) & 63] : '=';
    output_ += at + 2 < size ? digits[group & 63] : '=';
  }
  output_ += '\a';
}

void TerminalDriver::put_raw_newline() { output_ += "\n\r"; }

void TerminalDriver::flush() {
  if (output_.empty()) return;
  console_.write(output_.data(), output_.size());
  output_.clear();
}

void TerminalDriver::put_number(int value) {
  if (value < 0) value = 0;
  if (value >= 100) {
    put_number(value / 10);
    output_ += static_cast<char>('0' + value % 10);
    return;
  }
  if (value >= 10) output_ += static_cast<char>('0' + value / 10);
  output_ += static_cast<char>('0' + value % 10);
}

void TerminalDriver::put_sequence(const char* text) {
  output_ += '\x1b';
  output_ += text;
}

void TerminalDriver::move(int row, int column) {
  if (!drawing_.move_before.empty()) {
    output_ += drawing_.move_before;
    put_number(drawing_.column_first ? column + drawing_.column_base : row + drawing_.row_base);
    output_ += drawing_.move_between;
    put_number(drawing_.column_first ? row + drawing_.row_base : column + drawing_.column_base);
    output_ += drawing_.move_after;
    return;
  }
  put_sequence("[");
  put_number(row + 1);
  output_ += ';';
  put_number(column + 1);
  output_ += 'H';
}

void TerminalDriver::erase_to_eol() {
  if (!drawing_.erase_line.empty()) output_ += drawing_.erase_line;
  else put_sequence("[K");
}

void TerminalDriver::erase_to_eop(int global_foreground, int global_background) {
  set_foreground(global_foreground);
  set_background(global_background);
  if (!drawing_.erase_below.empty()) output_ += drawing_.erase_below;
  else put_sequence("[0J");
}

void TerminalDriver::beep() {
  output_ += '\a';
  flush();
}

void TerminalDriver::set_foreground(int colour) {
  if (colour == current_foreground_) return;
  bool entry = !drawing_.reset.empty();
  if (colour >= 16) {
    // One of a 256-colour terminal's: only syntax colours go past 15, and
    // every terminal whose entry has 256 colours takes this form.
    put_sequence("[38;5;");
    put_number(colour);
    output_ += 'm';
  } else if (colour <= 7) {
    // Attributes are reset, so the background goes again; a bright
    // background shows as its dark form.
    if (entry) {
      output_ += drawing_.reset;
      output_ += drawing_.background[static_cast<size_t>(current_background_ & 7)];
      output_ += drawing_.foreground[static_cast<size_t>(colour & 7)];
    } else {
      put_sequence("[0;");
      put_number(40 + (current_background_ & 7));
      output_ += ';';
      put_number(30 + colour);
      output_ += 'm';
    }
  } else if (entry) {
    output_ += drawing_.bold;
    output_ += drawing_.foreground[static_cast<size_t>(colour & 7)];
  } else {
    put_sequence("[1;");
    put_number(30 + (colour & 7));
    output_ += 'm';
  }
  current_foreground_ = colour;
}

void TerminalDriver::set_text_foreground(int colour) {
  bool plain_now = current_foreground_ >= 0 && current_foreground_ <= 7;
  if (colour == current_foreground_ || colour < 0 || colour > 7 || !plain_now || reverse_state_ != 0) {
    set_foreground(colour);
    return;
  }
  if (!drawing_.reset.empty()) {
    output_ += drawing_.foreground[static_cast<size_t>(colour)];
  } else {
    const char sequence[] = {'\x1b', '[', '3', static_cast<char>('0' + colour), 'm'};
    output_.append(sequence, sizeof sequence);
  }
  current_foreground_ = colour;
}

void TerminalDriver::set_background(int colour) {
  if (colour == current_background_) return;
  if (!drawing_.reset.empty()) {
    output_ += drawing_.background[static_cast<size_t>(colour & 7)];
  } else {
    put_sequence("[");
    put_number(40 + (colour & 7));
    output_ += 'm';
  }
  current_background_ = colour;
}

void TerminalDriver::reverse_video(int state) {
  if (state == reverse_state_) return;
  int foreground = current_foreground_;
  int background = current_background_;
  current_foreground_ = -1;
  current_background_ = -1;
  set_foreground(background);
  set_background(foreground);
  reverse_state_ = state;
}

}  // namespace bp
