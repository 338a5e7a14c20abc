/*
 * Builds message text from a printf-like format, taking the typed arguments left to right as the
 * directives need them. number_text writes an integer in any radix up to 16, hundredths_text
 * writes a fixed two-place decimal, and every other character is copied through.
 */
#include "text/message_format.h"

namespace bp {

namespace {

constexpr const char* digits = "0123456789ABCDEF";

// Digits come out least significant first and each goes at the front: 255 in radix 16 gives "F",
// then "FF". The do-while makes 0 give "0".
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

// The value counts hundredths: 1234 gives the whole part "12", then the remainder 34 as two
// digits, so "12.34".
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
  // A text argument where a number is wanted reads as 0 and is still used up; once the arguments
  // have run out, every number reads as 0.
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
      // %d, %o and %x narrow to int first, so only %D shows a full 64-bit value.
      case 'd': out += number_text(static_cast<int>(take_number()), 10); break;
      case 'o': out += number_text(static_cast<int>(take_number()), 8); break;
      case 'x': out += number_text(static_cast<int>(take_number()), 16); break;
      case 'D': out += number_text(take_number(), 10); break;
      case 'f': out += hundredths_text(take_number()); break;
      // %s shows a number argument in decimal, and nothing once the arguments have run out.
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

const char* plural(int64_t count) { return count > 1 ? "s" : ""; }

}  // namespace bp
