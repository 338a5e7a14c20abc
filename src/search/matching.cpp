/*
 * Finds the search pattern in the current buffer, where each line is followed by a line end read
 * as '\r', and records where it matched. plain_scan picks one of two ways. With $utf8 on, a
 * pattern that needs it is decoded and compared a code point at a time. Any other pattern is
 * folded once through a byte table and sought with a skip table, line by line, or place by place
 * when it holds a line end. accept_match then stores the match's start and length in the
 * SearchState, moves point and copies the matched text through record_match.
 */
#include "search/matching.h"

#include <algorithm>
#include <cstring>

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "search/magic.h"
#include "text/characters.h"

namespace bp {

// Each line but the last adds one line end: lines {"ab", "c"} give 1 + 2 + 1 = 4.
int64_t BufferText::length() const {
  int64_t total = static_cast<int64_t>(lines.size()) - 1;
  for (const std::string& line : lines) total += static_cast<int64_t>(line.size());
  return total;
}

// Reads front(), so the text is taken to hold at least one line; {"ab", "c"} becomes "ab\rc".
std::string BufferText::as_value() const {
  std::string value = lines.front();
  for (size_t i = 1; i < lines.size(); ++i) {
    value += '\r';
    value += lines[i];
  }
  return value;
}

// Built once per plain scan so that the inner loops fold a byte with one lookup; in EXACT mode
// every byte maps to itself.
FoldTable fold_table(const Editor& ed) {
  FoldTable fold{};
  bool exact = (ed.current_buffer->modes & MODE_EXACT) != 0;
  for (int c = 0; c < 256; ++c) {
    auto u = static_cast<unsigned char>(c);
    fold[u] = exact ? u : ed.case_tables.to_upper(u);
  }
  return fold;
}

// Both values are cut to a byte before folding, so only the low byte of a wider code takes part.
bool same_char(const Editor& ed, int a, int b) {
  auto x = static_cast<unsigned char>(a);
  auto y = static_cast<unsigned char>(b);
  if (!(ed.current_buffer->modes & MODE_EXACT)) {
    x = ed.case_tables.to_upper(x);
    y = ed.case_tables.to_upper(y);
  }
  return x == y;
}

// Forward, the edge is the header itself or the end of the last line, so the last line's line end
// is never read; backward, it is offset 0 of the first line.
bool at_buffer_edge(const Buffer& buffer, const Position& position, Direction direction) {
  const Line* line = position.line;
  if (direction == Direction::forward)
    return line == buffer.header || (position.offset >= line->used() && line->next == buffer.header);
  return position.offset == 0 && line->prev == buffer.header;
}

// Crossing a line end moves to offset 0 of the next line (forward) or to the end of the previous
// one (backward), and '\r' is returned for it.
std::optional<int> step_char(const Buffer& buffer, Position& position, Direction direction) {
  if (at_buffer_edge(buffer, position, direction)) return std::nullopt;
  Line* line = position.line;
  if (direction == Direction::forward) {
    if (position.offset < line->used()) return line->at(position.offset++);
    position = {line->next, 0};
    return '\r';
  }
  if (position.offset > 0) return line->at(--position.offset);
  position = {line->prev, line->prev->used()};
  return '\r';
}

// Decoding is left to read_code and code_before, and offset moves by the length they report, so a
// stray byte moves by one.
std::optional<int> step_code(const Editor& ed, const Buffer& buffer, Position& position, Direction direction) {
  if (!ed.settings.utf8) return step_char(buffer, position, direction);
  if (at_buffer_edge(buffer, position, direction)) return std::nullopt;
  Line* line = position.line;
  const unsigned char* text = line->text();
  if (direction == Direction::forward) {
    if (position.offset >= line->used()) {
      position = {line->next, 0};
      return '\r';
    }
    CodePoint code = read_code(text + position.offset, line->used() - position.offset);
    position.offset += code.length;
    return code.value;
  }
  if (position.offset == 0) {
    position = {line->prev, line->prev->used()};
    return '\r';
  }
  CodePoint code = code_before(text, position.offset);
  position.offset -= code.length;
  return code.value;
}

// Codes outside 0 to 255 are left as they are when $utf8 is off.
int fold_code(const Editor& ed, int c) {
  if (ed.current_buffer->modes & MODE_EXACT) return c;
  if (c >= 0 && c < 0x80) return ed.case_tables.to_upper(static_cast<unsigned char>(c));
  if (!ed.settings.utf8) return c >= 0 && c < 0x100 ? ed.case_tables.to_upper(static_cast<unsigned char>(c)) : c;
  return upper_code(c);
}

// Equal codes are taken at once, without folding.
bool same_code(const Editor& ed, int a, int b) { return a == b || fold_code(ed, a) == fold_code(ed, b); }

// Only ASCII codes can have a partner, and only outside EXACT mode with $utf8 on; c's folded form
// is compared with the folded dotless i and long s.
bool has_partner_beyond_ascii(const Editor& ed, int c) {
  if (!ed.settings.utf8 || (ed.current_buffer->modes & MODE_EXACT) || c < 0 || c >= 0x80) return false;
  // The only code points beyond ASCII whose simple upper case is in ASCII.
  constexpr int DOTLESS_I = 0x131;
  constexpr int LONG_S = 0x17F;
  int folded = fold_code(ed, c);
  return fold_code(ed, DOTLESS_I) == folded || fold_code(ed, LONG_S) == folded;
}

// end must be reachable from start through next links. Each line before end's counts its
// characters from the offset plus one line end: from offset 2 of a 5-character line to offset 3 of
// the next gives (5 - 2 + 1) + 3 = 7.
int64_t distance_between(Position start, const Position& end) {
  int64_t count = 0;
  while (start.line != end.line) {
    count += start.line->used() - start.offset + 1;
    start = {start.line->next, 0};
  }
  return count + end.offset - start.offset;
}

// Each line end crossed starts a new line in the result. Copying stops early at the header, so the
// text can be shorter than length.
BufferText text_at(const Buffer& buffer, Position start, int64_t length) {
  BufferText text;
  while (length > 0 && start.line != buffer.header) {
    const Line* line = start.line;
    int64_t part = std::min<int64_t>(length, line->used() - start.offset);
    text.lines.back().append(reinterpret_cast<const char*>(line->text()) + start.offset, static_cast<size_t>(part));
    length -= part;
    if (length == 0) break;
    text.lines.emplace_back();  // the line end
    --length;
    start = {line->next, 0};
  }
  return text;
}

namespace {

// Looks for the folded line end, which is the only form that appears in a folded pattern.
bool holds_line_end(const FoldTable& fold, std::string_view folded) {
  return folded.find(static_cast<char>(fold['\r'])) != std::string_view::npos;
}

bool same_run(const FoldTable& fold, const unsigned char* text, std::string_view folded, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (fold[text[i]] != static_cast<unsigned char>(folded[i])) return false;
  return true;
}

// Where the folded text starts within text[0, length), searched from the left.
std::optional<size_t> first_in(const FoldTable& fold, const std::array<size_t, 256>& skip, const unsigned char* text,
                               size_t length, std::string_view folded) {
  // Horspool search: the text byte under the pattern's last byte is compared first, and its skip
  // value sets the shift. For "ABC", A shifts by 2, B by 1 and any other byte by 3.
  size_t m = folded.size();
  if (length < m) return std::nullopt;
  auto last = static_cast<unsigned char>(folded[m - 1]);
  for (size_t i = 0; i + m <= length;) {
    unsigned char c = fold[text[i + m - 1]];
    if (c == last && same_run(fold, text + i, folded, m - 1)) return i;
    i += skip[c];
  }
  return std::nullopt;
}

// Where the last folded text within text[0, length) starts, searched from the right.
std::optional<size_t> last_in(const FoldTable& fold, const std::array<size_t, 256>& skip, const unsigned char* text,
                              size_t length, std::string_view folded) {
  // The mirror of first_in: the byte under the pattern's first byte is compared first and the
  // window shifts left. For "ABC", C shifts by 2, B by 1 and any other byte by 3.
  size_t m = folded.size();
  if (length < m) return std::nullopt;
  auto first = static_cast<unsigned char>(folded[0]);
  for (size_t i = length - m;;) {
    unsigned char c = fold[text[i]];
    if (c == first && same_run(fold, text + i + 1, folded.substr(1), m - 1)) return i;
    // Stops when the shift would pass the start of the text.
    if (i < skip[c]) return std::nullopt;
    i -= skip[c];
  }
}

// Whether the folded text reads from position in the direction (backward,
// it is read last character first); position ends past it.
bool reads_at(const Buffer& buffer, const FoldTable& fold, std::string_view folded, Position& position,
              Direction direction) {
  // Backward, index runs from m - 1 down, so the last pattern character meets the first character
  // read.
  size_t m = folded.size();
  for (size_t i = 0; i < m; ++i) {
    std::optional<int> c = step_char(buffer, position, direction);
    size_t index = direction == Direction::forward ? i : m - 1 - i;
    if (!c || fold[static_cast<unsigned char>(*c)] != static_cast<unsigned char>(folded[index])) return false;
  }
  return true;
}

}  // namespace

std::optional<Position> find_literal_forward(const Buffer& buffer, const FoldTable& fold, std::string_view folded,
                                             Position from) {
  // An empty pattern is never found.
  if (folded.empty()) return std::nullopt;
  // The skip search below works within one line, so a pattern with a line end is matched by
  // stepping through the buffer instead.
  if (holds_line_end(fold, folded)) {
    // A pattern that spans lines is tried at each place in turn.
    for (Position at = from; !at_buffer_edge(buffer, at, Direction::forward);) {
      Position probe = at;
      if (reads_at(buffer, fold, folded, probe, Direction::forward)) return at;
      step_char(buffer, at, Direction::forward);
    }
    return std::nullopt;
  }
  // Without a line end in the pattern, a match lies inside one line, so each line from from onward
  // is searched on its own.
  std::array<size_t, 256> skip;
  size_t m = folded.size();
  skip.fill(m);
  for (size_t i = 0; i + 1 < m; ++i) skip[static_cast<unsigned char>(folded[i])] = m - 1 - i;
  for (Position at = from; at.line != buffer.header; at = {at.line->next, 0}) {
    const Line* line = at.line;
    // Lines too short to hold the pattern past the offset are passed over; later lines are
    // searched from offset 0.
    if (line->used() - at.offset < static_cast<int>(m)) continue;
    auto found = first_in(fold, skip, line->text() + at.offset, static_cast<size_t>(line->used() - at.offset), folded);
    if (found) return Position{at.line, at.offset + static_cast<int>(*found)};
  }
  return std::nullopt;
}

std::optional<Position> find_literal_backward(const Buffer& buffer, const FoldTable& fold, std::string_view folded,
                                              Position from) {
  if (folded.empty()) return std::nullopt;
  if (holds_line_end(fold, folded)) {
    for (Position at = from; !at_buffer_edge(buffer, at, Direction::backward);) {
      Position probe = at;
      // After reading backward, probe sits at the match's start.
      if (reads_at(buffer, fold, folded, probe, Direction::backward)) return probe;
      step_char(buffer, at, Direction::backward);
    }
    return std::nullopt;
  }
  std::array<size_t, 256> skip;
  size_t m = folded.size();
  skip.fill(m);
  // Counting down, the leftmost occurrence at index 1 or above sets each byte's shift; folded[0]
  // keeps m.
  for (size_t i = m - 1; i >= 1; --i) skip[static_cast<unsigned char>(folded[i])] = i;
  Position at = from;
  // A from on the header stands for the end of the last line.
  if (at.line == buffer.header) at = {at.line->prev, at.line->prev->used()};
  for (; at.line != buffer.header; at = {at.line->prev, at.line->prev->used()}) {
    if (at.offset < static_cast<int>(m)) continue;
    // Only text before at.offset is searched, so the match ends at or before from.
    auto found = last_in(fold, skip, at.line->text(), static_cast<size_t>(at.offset), folded);
    if (found) return Position{at.line, static_cast<int>(*found)};
  }
  return std::nullopt;
}

// Each code point of the pattern is decoded and then folded.
std::vector<int> pattern_codes(const Editor& ed, std::string_view pattern) {
  std::vector<int> codes;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pattern.data());
  int size = static_cast<int>(pattern.size());
  for (int at = 0; at < size;) {
    CodePoint code = read_code(bytes + at, size - at);
    codes.push_back(fold_code(ed, code.value));
    at += code.length;
  }
  return codes;
}

bool codes_read_at(const Editor& ed, const Buffer& buffer, const std::vector<int>& codes, Position& position,
                   Direction direction) {
  size_t m = codes.size();
  for (size_t i = 0; i < m; ++i) {
    std::optional<int> c = step_code(ed, buffer, position, direction);
    size_t index = direction == Direction::forward ? i : m - 1 - i;
    if (!c || fold_code(ed, *c) != codes[index]) return false;
  }
  return true;
}

namespace {

// With $utf8 on, a pattern with bytes beyond ASCII is compared a code point
// at a time: outside EXACT mode the two cases of a letter may differ in more
// than one byte, or in length, and in any mode a byte of the pattern that is
// not valid UTF-8 stands for that lone byte, never for a piece of a
// character of the text (which would leave point inside the character). So
// is one with an ASCII letter that a character beyond ASCII folds to.
bool compares_code_points(const Editor& ed, std::string_view pattern) {
  if (!ed.settings.utf8) return false;
  return std::any_of(pattern.begin(), pattern.end(), [&ed](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || has_partner_beyond_ascii(ed, u);
  });
}

// The next place from `from` in the direction where the codes read; its
// start and end.
std::optional<std::pair<Position, Position>> find_codes(const Editor& ed, const Buffer& buffer,
                                                        const std::vector<int>& codes, Position from,
                                                        Direction direction) {
  // Since each byte passed over is a whole ASCII character, at stays on a character boundary and
  // decoding starts correctly.
  bool forward = direction == Direction::forward;
  // ASCII bytes that cannot begin the reading (its end, backward) are
  // passed over without reading characters.
  std::array<bool, 0x80> can_begin{};
  int edge_code = forward ? codes.front() : codes.back();
  for (int c = 0; c < 0x80; ++c) can_begin[static_cast<size_t>(c)] = fold_code(ed, c) == edge_code;
  for (Position at = from;;) {
    if (at.line != buffer.header) {
      const unsigned char* text = at.line->text();
      if (forward) {
        int used = at.line->used();
        while (at.offset < used && text[at.offset] < 0x80 && !can_begin[text[at.offset]]) ++at.offset;
      } else {
        while (at.offset > 0 && text[at.offset - 1] < 0x80 && !can_begin[text[at.offset - 1]]) --at.offset;
      }
    }
    Position probe = at;
    if (codes_read_at(ed, buffer, codes, probe, direction))
      return forward ? std::make_pair(at, probe) : std::make_pair(probe, at);
    // Not found once point cannot step any further in the direction.
    if (!step_code(ed, buffer, at, direction)) return std::nullopt;
  }
}

}  // namespace

// match_length is set to the pattern's length, the length that a plain match has.
void prepare_pattern(Editor& ed) {
  SearchState& search = ed.search;
  search.reversed.assign(search.pattern.rbegin(), search.pattern.rend());
  search.pattern_length = static_cast<int64_t>(search.pattern.size());
  search.match_length = search.pattern_length;
}

void set_search_pattern(Editor& ed, std::string_view text) {
  // The pattern is cut to PATTERN_LIMIT bytes. Clearing the MAGIC form makes the next MAGIC search
  // compile the new pattern.
  ed.search.pattern.assign(text.substr(0, PATTERN_LIMIT));
  prepare_pattern(ed);
  clear_magic(ed);
}

Status record_match(Editor& ed, int group_count) {
  SearchState& search = ed.search;
  const Buffer& buffer = *ed.current_buffer;
  // The match text is copied again from the buffer by its start and length.
  search.match = text_at(buffer, search.match_start, search.match_length);
  for (int group = 1; group <= GROUP_LIMIT; ++group) {
    BufferText& text = search.groups[static_cast<size_t>(group)];
    // Groups above group_count are emptied, so no texts from an earlier match remain.
    if (group > group_count) {
      text.clear();
      continue;
    }
    // Group g's bounds are stored at 2g (start) and 2g + 1 (end). A null start line marks a group
    // that took no part and gives empty text.
    const Position& start = search.group_bounds[static_cast<size_t>(2 * group)];
    const Position& end = search.group_bounds[static_cast<size_t>(2 * group + 1)];
    text = start.line ? text_at(buffer, start, distance_between(start, end)) : BufferText{};
  }
  return TRUE;
}

Status accept_match(Editor& ed, const Position& start, const Position& end, bool point_at_end, int group_count) {
  SearchState& search = ed.search;
  search.match_start = start;
  // The length is counted in characters with line ends, so record_match can copy it with text_at.
  search.match_length = distance_between(start, end);
  ed.point() = point_at_end ? end : start;
  ed.current_window->flags |= WINDOW_MOVE;
  return record_match(ed, group_count);
}

Status plain_scan(Editor& ed, Direction direction, bool point_at_end, int count) {
  const Buffer& buffer = *ed.current_buffer;
  SearchState& search = ed.search;
  // An empty pattern fails at once, leaving point where it is.
  if (search.pattern.empty()) return FALSE;
  if (compares_code_points(ed, search.pattern)) {
    std::vector<int> codes = pattern_codes(ed, search.pattern);
    // found starts empty at point, so the first search begins at point in either direction. Later
    // ones begin at the previous match's end (forward) or start (backward).
    std::pair<Position, Position> found{ed.point(), ed.point()};
    // A count below 1 is taken as 1.
    for (int n = 0; n < std::max(count, 1); ++n) {
      Position from = direction == Direction::forward ? found.second : found.first;
      auto at = find_codes(ed, buffer, codes, from, direction);
      if (!at) return FALSE;
      found = *at;
    }
    return accept_match(ed, found.first, found.second, point_at_end, 0);
  }
  FoldTable fold = fold_table(ed);
  std::string folded = search.pattern;
  // The pattern is folded once here, so the searches compare it with folded text bytes directly.
  for (char& c : folded) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  Position start;
  Position end;
  Position from = ed.point();
  for (int found = 0; found < std::max(count, 1); ++found) {
    std::optional<Position> at = direction == Direction::forward ? find_literal_forward(buffer, fold, folded, from)
                                                                 : find_literal_backward(buffer, fold, folded, from);
    if (!at) return FALSE;
    start = end = *at;
    // A backward scan from the buffer's end reads the last line's line end,
    // which a forward step does not cross: the match ends past it all the same.
    for (size_t i = 0; i < folded.size(); ++i)
      if (!step_char(buffer, end, Direction::forward) && end.line != buffer.header) end = {buffer.header, 0};
    // The next occurrence may begin where this one ends.
    from = direction == Direction::forward ? end : start;
  }
  // Zero groups, so record_match empties every group text.
  return accept_match(ed, start, end, point_at_end, 0);
}

}  // namespace bp
