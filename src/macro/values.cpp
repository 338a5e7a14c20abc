/*
 * Converts between the macro language's texts and numbers. Integers parse leniently and wrap at 32
 * bits, and print in decimal with a sign. A truth comes from a leading "F" or "T", or else from
 * the number.
 */
#include "macro/values.h"

namespace bp {

int text_to_integer(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && text[at] == '-') negative = true, ++at;
  if (at < text.size() && text[at] == '+') ++at;
  uint32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value * 10u + static_cast<uint32_t>(text[at] - '0');
  // Negating in unsigned arithmetic makes "-2147483648" and over-long inputs wrap rather than
  // overflow.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

std::string integer_to_text(int64_t value) {
  bool negative = value < 0;
  // Subtracting in unsigned arithmetic gives the magnitude of INT64_MIN without overflowing.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (negative) out.insert(out.begin(), '-');
  return out;
}

}  // namespace bp

namespace bp {

bool text_to_boolean(std::string_view text) {
  // Only uppercase letters count: "true" has no digits, so it reads as 0 and gives false.
  if (!text.empty() && text[0] == 'F') return false;
  if (!text.empty() && text[0] == 'T') return true;
  return text_to_integer(text) != 0;
}

}  // namespace bp
