// Finding the search pattern in the current buffer.
//
// To a matcher, a buffer is its lines' characters with one line end,
// read as a carriage return, after each line. Going forward nothing can be
// read past the last line's text; going backward nothing before the first
// line's text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/command_function.h"
#include "input/search_state.h"

namespace bp {

enum class Direction { forward, backward };

// What a comparison turns each character into: outside EXACT mode a lower-
// case letter becomes its upper-case partner.
using FoldTable = std::array<unsigned char, 256>;
FoldTable fold_table(const Editor& ed);
bool same_char(const Editor& ed, int a, int b);

// Reads the character next to position in the direction and steps over it;
// none at the buffer's edge in that direction.
std::optional<int> step_char(const Buffer& buffer, Position& position, Direction direction);
// The same a code point at a time with $utf8 on (a byte that is not valid
// UTF-8 reads as LONE_BYTE + the byte); with it off, step_char.
std::optional<int> step_code(const Editor& ed, const Buffer& buffer, Position& position, Direction direction);
// Code points as a comparison sees them: outside EXACT mode a letter
// becomes its upper-case form (ASCII letters by the case tables).
int fold_code(const Editor& ed, int c);
bool same_code(const Editor& ed, int a, int b);
// Whether, as a comparison sees them, a code point beyond ASCII is the same
// as the ASCII character c (long s is S, dotless i is I): then c cannot be
// looked for as a byte.
bool has_partner_beyond_ascii(const Editor& ed, int c);
// A pattern's code points as a comparison sees them (fold_code).
std::vector<int> pattern_codes(const Editor& ed, std::string_view pattern);
// Whether the codes read from position in the direction (backward, last
// first); position ends past them.
bool codes_read_at(const Editor& ed, const Buffer& buffer, const std::vector<int>& codes, Position& position,
                   Direction direction);
bool at_buffer_edge(const Buffer& buffer, const Position& position, Direction direction);
// The characters from start to end in text order, a line end counting one.
int64_t distance_between(Position start, const Position& end);
// The text of length characters from start.
BufferText text_at(const Buffer& buffer, Position start, int64_t length);

// The first place at or after from where the folded text starts; none when
// there is none.
std::optional<Position> find_literal_forward(const Buffer& buffer, const FoldTable& fold, std::string_view folded,
                                             Position from);
// The start of the last place where the folded text ends at or before from.
std::optional<Position> find_literal_backward(const Buffer& buffer, const FoldTable& fold, std::string_view folded,
                                              Position from);

// Makes text the search pattern, as $search and the -s option do: it is
// prepared again and the MAGIC form is forgotten.
void set_search_pattern(Editor& ed, std::string_view text);
// Makes the reversed pattern and the length a plain match has from the
// pattern, after every change to it.
void prepare_pattern(Editor& ed);

// Searches from point for the count-th occurrence of the pattern (at least
// one) and places point on it, after its last character when point_at_end.
// TRUE found, FALSE not found (point stays), ABORT interrupted.
Status plain_scan(Editor& ed, Direction direction, bool point_at_end, int count);
// Takes a match found from start to end: records it and moves point.
// group_count groups of a MAGIC match have their bounds in the record.
Status accept_match(Editor& ed, const Position& start, const Position& end, bool point_at_end, int group_count);
// Copies the last match and the texts of its first group_count groups.
Status record_match(Editor& ed, int group_count);

}  // namespace bp
