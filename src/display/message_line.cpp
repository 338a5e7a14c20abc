#include "display/message_line.h"

#include "core/editor.h"
#include "display/display.h"

namespace bp {

namespace {

constexpr const char* digits = "0123456789ABCDEF";

std::string number_text(int64_t value, int radix) {
  bool negative = value < 0;
  // The magnitude in an unsigned type, so the most negative value works.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), digits[magnitude % static_cast<uint64_t>(radix)]);
    magnitude /= static_cast<uint64_t>(radix);
  } while (magnitude != 0);
  if (negative) out.insert(out.begin(), '-');
  return out;
}

std::string hundredths_text(int64_t value) {
  std::string out = number_text(value / 100, 10);
  int64_t rest = value % 100;
  if (rest < 0) rest = -rest;
  out += '.';
  out += static_cast<char>('0' + rest / 10);
  out += static_cast<char>('0' + rest % 10);
  return out;
}

}  // namespace

std::string format_message(std::string_view format, std::initializer_list<MessageArg> args) {
  std::string out;
  auto next = args.begin();
  auto take_number = [&]() -> int64_t {
    if (next == args.end()) return 0;
    const MessageArg& arg = *next++;
    return arg.kind == MessageArg::Kind::number ? arg.number : 0;
  };
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i == format.size()) break;  // a lone % at the end shows nothing
    switch (format[i]) {
      case 'd': out += number_text(static_cast<int>(take_number()), 10); break;
      case 'o': out += number_text(static_cast<int>(take_number()), 8); break;
      case 'x': out += number_text(static_cast<int>(take_number()), 16); break;
      case 'D': out += number_text(take_number(), 10); break;
      case 'f': out += hundredths_text(take_number()); break;
      case 's':
        if (next != args.end()) {
          const MessageArg& arg = *next++;
          if (arg.kind == MessageArg::Kind::text) out += arg.text;
          else out += number_text(arg.number, 10);
        }
        break;
      default: out += format[i]; break;
    }
  }
  return out;
}

void message_put_char(Editor& ed, unsigned char c) {
  TerminalDriver& term = ed.term;
  MessageState& message = ed.message;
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

void message_put_text(Editor& ed, std::string_view text) {
  for (char c : text) message_put_char(ed, static_cast<unsigned char>(c));
}

void message_write_args(Editor& ed, std::string_view format, std::initializer_list<MessageArg> args) {
  if (!ed.message.discmd) return;
  TerminalDriver& term = ed.term;
  term.set_foreground(ed.global_foreground);
  term.set_background(ed.global_background);
  move_cursor(ed, term.rows, 0);
  ed.message.last_message.clear();
  ed.message.shown.clear();
  message_put_text(ed, format_message(format, args));
  term.erase_to_eol();
  term.flush();
  ed.message.present = true;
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
  message_put_text(ed, text);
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
