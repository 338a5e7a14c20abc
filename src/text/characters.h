// The one rule for "one character": where the character after an offset
// ends and where the one before it starts. Moving, deleting, transposing
// and changing case by characters all step through here.
//
// With utf8 off a character is a byte. With it on a character is what a
// reader sees as one: a valid UTF-8 sequence with the marks, joiners and
// modifiers that attach to it (a grapheme cluster), or a single byte that is
// not part of a valid sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/records.h"

namespace bp {

// A code point read from UTF-8 text: its value and its length in bytes. A
// byte that starts no valid sequence reads as INVALID_BYTE with length 1.
constexpr int32_t INVALID_BYTE = -1;
// Where a byte that is not valid UTF-8 must still be told from every code
// point (a pattern matching one), it reads as LONE_BYTE + the byte.
constexpr int32_t LONE_BYTE = -0x200;
struct CodePoint {
  int32_t value;
  int length;
};
CodePoint decode_utf8(const unsigned char* text, int size);
// The UTF-8 bytes of a code point (none for a value that is not one).
std::string encode_utf8(int32_t code);
// The code point at the start of text, a byte that is not valid UTF-8
// reading as LONE_BYTE + the byte.
CodePoint read_code(const unsigned char* text, int size);
// The code point that ends where text[0, end) ends, read the same way.
CodePoint code_before(const unsigned char* text, int end);
// The controls 0x80-0x9F, which never go to the terminal as they are.
inline bool is_c1_control(int32_t code) { return code >= 0x80 && code < 0xA0; }
// The marks and controls of writing direction (the Arabic letter mark, the
// left-to-right and right-to-left marks, embeddings, overrides and
// isolates): a terminal that honours them would show the text in another
// order than the editor's columns, so they never go to it either.
inline bool is_direction_control(int32_t code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}
// Code points shown by their value, as a byte that is not valid UTF-8 is.
inline bool shown_as_hex(int32_t code) { return is_c1_control(code) || is_direction_control(code); }
// How a byte that is not valid UTF-8 or a code point shown_as_hex shows:
// "<XX>", or "<XXXX>" beyond 0xFF.
std::string hex_form(int value);
// For a code point read by read_code: the value its hex form shows (the
// byte of a LONE_BYTE), or -1 when it shows as itself.
inline int hex_value_of(int32_t code) {
  if (code < 0) return code - LONE_BYTE;
  return shown_as_hex(code) ? code : -1;
}

inline std::string_view view_of(const Line& line) {
  return {reinterpret_cast<const char*>(line.text()), static_cast<size_t>(line.used())};
}

// Whether the byte at offset is a whole character by itself: an ASCII byte
// followed by the end or by another ASCII byte (whatever attaches to a
// character is beyond ASCII). The common case, taken without decoding.
inline bool lone_ascii_at(std::string_view text, int offset) {
  auto at = [&](int i) { return static_cast<unsigned char>(text[static_cast<size_t>(i)]); };
  return at(offset) < 0x80 && (offset + 1 == static_cast<int>(text.size()) || at(offset + 1) < 0x80);
}

// Whether text ends in the first bytes of a UTF-8 sequence whose last
// bytes have not come yet (as while it is being typed).
bool ends_inside_sequence(std::string_view text);
// How many bytes of such an unfinished sequence end the text (0: none).
int unfinished_sequence_length(std::string_view text);

// The offset after the character at offset; the text's end stays put.
int next_character(std::string_view text, int offset, bool utf8);
// The offset of the character before offset; the text's start stays put.
int previous_character(std::string_view text, int offset, bool utf8);

inline int next_character(const Line& line, int offset, bool utf8) {
  if (offset >= line.used()) return line.used();
  if (!utf8 || lone_ascii_at(view_of(line), offset)) return offset + 1;
  return next_character(view_of(line), offset, utf8);
}
inline int previous_character(const Line& line, int offset, bool utf8) {
  if (offset <= 0) return 0;
  if (!utf8 || (offset <= line.used() && lone_ascii_at(view_of(line), offset - 1))) return offset - 1;
  return previous_character(view_of(line), offset, utf8);
}

// The character at offset as a command sees it: a byte, or with utf8 the
// code point that starts the character (an invalid byte reads as its
// value). A line end reads as a carriage return.
int character_at(const Line& line, int offset, bool utf8);

// The bytes that count characters take going forward from offset on line,
// a line end counting one byte; the walk stops at header. When fewer
// characters are left the answer is larger than the bytes left, by the
// characters missing, so a deletion of it fails as one of count bytes would.
int64_t bytes_of_characters(const Line* line, int offset, const Line* header, int64_t count, bool utf8);

// Letters and digits of any script.
bool is_alphanumeric_code(int32_t code);
// What a word is made of beyond ASCII: letters, digits and marks of any
// script, and bytes that are not valid UTF-8 (so a word is not split at
// one, as it was not when every byte above 0x7F counted as a letter).
bool is_word_code(int32_t code);
int32_t upper_code(int32_t code);
int32_t lower_code(int32_t code);

// Columns a code point takes on a terminal: 2 for East Asian wide
// characters, 0 for marks and joiners, 1 otherwise.
int code_width(int32_t code);

// Whether the character text[start, end) is an emoji sequence (a
// pictograph with zero-width joiners, the emoji form's selector U+FE0F or a
// skin tone) or a flag (a pair of regional indicators): the kind of
// character terminals disagree about, some adding up the widths of its code
// points, others drawing it in 2 cells.
bool is_joined_emoji(std::string_view text, int start, int end);

}  // namespace bp
