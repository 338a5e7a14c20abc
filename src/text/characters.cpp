/*
 * Reads UTF-8 through utf8proc and defines what one character is. decode_utf8 is the base.
 * read_code and code_before map an invalid byte to LONE_BYTE plus the byte. next_character extends
 * a code point by the grapheme-break rules. previous_character finds a place where a character
 * starts for certain, then walks forward with next_character. bytes_of_characters turns a count of
 * characters into bytes across lines. The category helpers sort code points into letters, digits,
 * marks and others for word and case commands.
 */
#include "text/characters.h"

#include <utf8proc.h>

namespace bp {

namespace {

// How far back previous_character looks for a place where a character
// certainly starts, so a step back costs the same on any line.
constexpr int SAFE_START_SEARCH = 1024;

bool valid_code(int32_t code) { return code != INVALID_BYTE; }

}  // namespace

CodePoint decode_utf8(const unsigned char* text, int size) {
  // Empty input gives length 0; in every other case the result has a length of at least 1.
  if (size <= 0) return {INVALID_BYTE, 0};
  if (text[0] < 0x80) return {text[0], 1};
  utf8proc_int32_t code = 0;
  utf8proc_ssize_t length = utf8proc_iterate(text, size, &code);
  // A failed decode uses up exactly one byte, so a walk over bad text still moves forward.
  if (length <= 0 || code < 0) return {INVALID_BYTE, 1};
  return {code, static_cast<int>(length)};
}

CodePoint read_code(const unsigned char* text, int size) {
  CodePoint code = decode_utf8(text, size);
  // For example, byte 0xFF reads as -0x200 + 0xFF = -0x101. Every such value is negative and
  // unique to its byte, so none can match a real code point or INVALID_BYTE.
  if (code.value == INVALID_BYTE) code.value = LONE_BYTE + text[0];
  return code;
}

CodePoint code_before(const unsigned char* text, int end) {
  if (text[end - 1] < 0x80) return {text[end - 1], 1};
  // Tries 2, 3 and then 4 bytes back. A length is accepted only when the whole slice decodes as
  // one code point, so a trailing continuation byte is not taken for a character by itself.
  for (int length = 2; length <= 4 && length <= end; ++length) {
    CodePoint code = decode_utf8(text + end - length, length);
    if (code.value != INVALID_BYTE && code.length == length) return code;
  }
  return {LONE_BYTE + text[end - 1], 1};
}

std::string hex_form(int value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  // For example, 0x202E gives "<202E>" and 0x9B gives "<9B>".
  if (value > 0xFF)
    return {
        '<', digits[(value >> 12) & 0xF], digits[(value >> 8) & 0xF], digits[(value >> 4) & 0xF], digits[value & 0xF],
        '>'};
  return {'<', digits[(value >> 4) & 0xF], digits[value & 0xF], '>'};
}

std::string encode_utf8(int32_t code) {
  // Negative values, including every LONE_BYTE value, and non-characters such as surrogates give
  // an empty string.
  if (code < 0 || !utf8proc_codepoint_valid(code)) return {};
  utf8proc_uint8_t bytes[4];
  utf8proc_ssize_t length = utf8proc_encode_char(code, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

int unfinished_sequence_length(std::string_view text) {
  int size = static_cast<int>(text.size());
  // A text ending in E2 82 skips 0x82 as a continuation byte, then finds lead byte E2, which needs
  // 3 bytes, so it returns 2. A finished 3-byte sequence gives length 3, which is not more than
  // back=3, so it returns 0. Three trailing continuation bytes end the loop with 0.
  for (int back = 1; back <= 3 && back <= size; ++back) {
    auto c = static_cast<unsigned char>(text[static_cast<size_t>(size - back)]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    int length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

bool ends_inside_sequence(std::string_view text) { return unfinished_sequence_length(text) > 0; }

int next_character(std::string_view text, int offset, bool utf8) {
  int size = static_cast<int>(text.size());
  if (offset >= size) return size;
  if (!utf8) return offset + 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  CodePoint first = decode_utf8(bytes + offset, size - offset);
  // A byte that is not valid UTF-8 is a character by itself.
  if (!valid_code(first.value)) return offset + 1;
  // The break state carries across pairs of code points, so joiner sequences and
  // regional-indicator pairs longer than two code points end where they should.
  utf8proc_int32_t state = 0;
  int32_t previous = first.value;
  int end = offset + first.length;
  while (end < size) {
    CodePoint next = decode_utf8(bytes + end, size - end);
    if (!valid_code(next.value) || utf8proc_grapheme_break_stateful(previous, next.value, &state)) break;
    previous = next.value;
    end += next.length;
  }
  return end;
}

int previous_character(std::string_view text, int offset, bool utf8) {
  if (offset <= 0) return 0;
  int size = static_cast<int>(text.size());
  if (offset > size) offset = size;
  if (!utf8) return offset - 1;
  // A character starts where two ASCII bytes meet (nothing attaches to an
  // ASCII byte but marks, which are not ASCII) and at the line's start.
  // Counting forward from such a place gets joiners and flag pairs right.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  int start = offset - 1;
  // Caps the backward scan at about SAFE_START_SEARCH bytes, so the cost does not grow with the
  // line.
  int limit = offset - SAFE_START_SEARCH;
  while (start > 0 && !(bytes[start] < 0x80 && bytes[start - 1] < 0x80)) {
    if (start < limit) {
      // A long run without ASCII: a code point's start is taken as a
      // character's, as near as it gets.
      while (start > 0 && (bytes[start] & 0xC0) == 0x80) --start;
      break;
    }
    --start;
  }
  int found = start;
  // Keeps the last character start before offset; when offset falls inside a cluster, the result
  // is that cluster's start.
  for (int at = start; at < offset; at = next_character(text, at, true)) found = at;
  return found;
}

int character_at(const Line& line, int offset, bool utf8) {
  if (offset >= line.used()) return '\r';
  if (!utf8) return line.at(offset);
  CodePoint code = decode_utf8(line.text() + offset, line.used() - offset);
  // A byte that is not valid UTF-8 reads as its raw value, 0x80 to 0xFF.
  return valid_code(code.value) ? code.value : line.at(offset);
}

int64_t bytes_of_characters(const Line* line, int offset, const Line* header, int64_t count, bool utf8) {
  if (!utf8) return count;
  int64_t bytes = 0;
  for (; count > 0; --count) {
    // Past the last line the remaining count is added as bytes. For example, with 3 characters
    // still wanted at the header, the result is bytes + 3, which is more than the bytes that
    // exist.
    if (line == header) return bytes + count;
    // A line end counts as one byte and moves the walk to the next line's start.
    if (offset >= line->used()) {
      ++bytes;
      line = line->next;
      offset = 0;
    } else {
      int next = next_character(*line, offset, true);
      bytes += next - offset;
      offset = next;
    }
  }
  return bytes;
}

namespace {

enum class Kind { letter, digit, mark, other };

// Negative values (invalid bytes and LONE_BYTE forms) have no category and count as other.
Kind kind_of(int32_t code) {
  if (code < 0) return Kind::other;
  switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return Kind::letter;
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return Kind::digit;
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME: return Kind::mark;
    default: return Kind::other;
  }
}

}  // namespace

bool is_alphanumeric_code(int32_t code) {
  Kind kind = kind_of(code);
  return kind == Kind::letter || kind == Kind::digit;
}

// Marks count, so a combining mark does not split a word.
bool is_word_code(int32_t code) { return code == INVALID_BYTE || kind_of(code) != Kind::other; }

int32_t upper_code(int32_t code) { return code < 0 ? code : utf8proc_toupper(code); }
int32_t lower_code(int32_t code) { return code < 0 ? code : utf8proc_tolower(code); }

// Negative values take 1 column, whatever their hex form.
int code_width(int32_t code) { return code < 0 ? 1 : utf8proc_charwidth(code); }

bool is_joined_emoji(std::string_view text, int start, int end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  int regional_indicators = 0;
  bool pictograph = false;
  bool joined = false;
  // One byte that is not valid UTF-8 anywhere in the range rules the character out.
  for (int at = start; at < end;) {
    CodePoint code = decode_utf8(bytes + at, end - at);
    if (code.value == INVALID_BYTE) return false;
    // A joiner, the emoji form's selector or a skin tone after a pictograph.
    bool joins = code.value == 0x200D || code.value == 0xFE0F || (code.value >= 0x1F3FB && code.value <= 0x1F3FF);
    // A joiner, selector or skin tone counts only after a pictograph has been seen, so U+FE0F
    // after a plain letter does not make the character wide.
    if (joins && pictograph) joined = true;
    int boundclass = utf8proc_get_property(code.value)->boundclass;
    if (boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC) pictograph = true;
    if (boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR) ++regional_indicators;
    at += code.length;
  }
  // A flag is exactly two regional indicators.
  return joined || regional_indicators == 2;
}

}  // namespace bp
