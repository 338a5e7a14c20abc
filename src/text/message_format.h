// The formatter of messages.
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

// The text a message format gives, without showing it.
std::string format_message(std::string_view format, std::initializer_list<MessageArg> args);

// The ending of a counted word: "s" for more than one, none for 0 or 1, as
// the file messages have always read.
const char* plural(int64_t count);

}  // namespace bp
