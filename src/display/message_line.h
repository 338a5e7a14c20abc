// The message line: the last terminal row, written by a small formatter.
//
// Directives: %d %o %x (int), %D (64-bit), %s (text), %f (hundredths);
// any other character after % stands for itself, so "%%" shows "%".
// Outside text is always an argument, never the format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bp {

struct Editor;

// The last message keeps at most this many characters.
constexpr size_t LAST_MESSAGE_LIMIT = 127;

struct MessageArg {
  enum class Kind { number, text };
  Kind kind;
  int64_t number = 0;
  std::string_view text;

  MessageArg(int value) : kind(Kind::number), number(value) {}
  MessageArg(long value) : kind(Kind::number), number(value) {}
  MessageArg(long long value) : kind(Kind::number), number(value) {}
  MessageArg(const char* value) : kind(Kind::text), text(value ? value : "") {}
  MessageArg(const std::string& value) : kind(Kind::text), text(value) {}
  MessageArg(std::string_view value) : kind(Kind::text), text(value) {}
};

void message_write_args(Editor& ed, std::string_view format, std::initializer_list<MessageArg> args);

template <typename... Args>
void message_write(Editor& ed, std::string_view format, const Args&... args) {
  message_write_args(ed, format, {MessageArg(args)...});
}

// Written even when $discmd is FALSE.
template <typename... Args>
void message_force(Editor& ed, std::string_view format, const Args&... args);

void message_erase(Editor& ed);
void message_erase_forced(Editor& ed);
// One character at the message-line position; control bytes show as ^X.
void message_put_char(Editor& ed, unsigned char c);
void message_put_text(Editor& ed, std::string_view text);
// Shows again what the message line held, after the screen was drawn anew;
// the cursor ends after it.
void message_redraw(Editor& ed);
// The text a message format gives, without showing it; for tests and $lastmesg.
std::string format_message(std::string_view format, std::initializer_list<MessageArg> args);

}  // namespace bp

#include "core/editor.h"

namespace bp {

template <typename... Args>
void message_force(Editor& ed, std::string_view format, const Args&... args) {
  bool saved = ed.message.discmd;
  ed.message.discmd = true;
  message_write_args(ed, format, {MessageArg(args)...});
  ed.message.discmd = saved;
}

}  // namespace bp
