/*
 * Turns bytes into display columns. step moves one character ahead with its column, taking a plain
 * ASCII byte without decoding and leaving the rest to shape_at and column_after. column_of and
 * offset_at_column walk from the line's start. ColumnCache runs the same walks on lines of
 * LONG_LINE bytes or more, but starts from a remembered (offset, column) checkpoint. Checkpoints
 * are stored roughly every SPACING bytes for one line and one rule. A different line or rule
 * resets them to (0,0), and forget drops those at or after an edited offset.
 */
#include "text/columns.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "text/characters.h"

namespace bp {

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The column after the character at offset, and where it ends: the common
// case (an ASCII byte not followed by anything that could attach to it)
// without asking for its shape.
std::pair<int, int> step(std::string_view text, int offset, int column, ColumnRule rule) {
  auto c = static_cast<unsigned char>(text[static_cast<size_t>(offset)]);
  // In byte mode, $disphigh applies to high bytes.
  if (!rule.utf8) return {offset + 1, next_column(c, column, rule.tab_width, rule.show_high)};
  // In UTF-8 mode show_high is left out: high bytes go to shape_at and never reach the byte rule
  // here.
  if (lone_ascii_at(text, offset)) return {offset + 1, next_column(c, column, rule.tab_width)};
  CharacterShape shape = shape_at(text, offset, rule);
  return {shape.end, column_after(shape, c, column, rule)};
}

}  // namespace

CharacterShape shape_at(std::string_view text, int offset, const ColumnRule& rule) {
  auto c = static_cast<unsigned char>(text[static_cast<size_t>(offset)]);
  if (!rule.utf8) return {offset + 1, CharacterForm::byte, 0, c};
  if (c == '\t') return {offset + 1, CharacterForm::tab, 0, c};
  // Width 2 covers the caret and the letter, as next_column counts it.
  if (is_control(c)) return {offset + 1, CharacterForm::control, 2, c};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  int size = static_cast<int>(text.size());
  CodePoint first = read_code(bytes + offset, size - offset);
  // The width is the length of the hex text: "<9B>" takes 4 columns and "<202E>" takes 6.
  if (int value = hex_value_of(first.value); value >= 0)
    return {offset + first.length, CharacterForm::hex, static_cast<int>(hex_form(value).size()), value};
  int end = next_character(text, offset, true);
  if (rule.joined_emoji_wide && is_joined_emoji(text, offset, end)) return {end, CharacterForm::text, 2, first.value};
  int width = 0;
  for (int at = offset; at < end;) {
    CodePoint code = decode_utf8(bytes + at, end - at);
    width += code_width(code.value);
    at += code.length;
  }
  // Widths of all code points in the cluster are added; a lone mark summing to 0 still takes 1
  // column.
  return {end, CharacterForm::text, std::max(width, 1), first.value};
}

int column_after(const CharacterShape& shape, unsigned char first_byte, int column, const ColumnRule& rule) {
  switch (shape.form) {
    case CharacterForm::byte: return next_column(first_byte, column, rule.tab_width, rule.show_high);
    case CharacterForm::tab: return next_column('\t', column, rule.tab_width);
    // Once the column reaches COLUMN_LIMIT it stays there, so adding widths cannot overflow.
    default: return column >= COLUMN_LIMIT ? COLUMN_LIMIT : column + shape.width;
  }
}

int column_of(const Line& line, int offset, const ColumnRule& rule) {
  std::string_view text = view_of(line);
  int end = std::min(offset, line.used());
  int column = 0;
  for (int i = 0; i < end;) {
    auto [next_offset, next] = step(text, i, column, rule);
    if (next_offset > end) break;  // inside a character: its start's column
    i = next_offset;
    column = next;
  }
  return column;
}

int offset_at_column(const Line& line, int column, const ColumnRule& rule) {
  std::string_view text = view_of(line);
  int current = 0;
  int used = line.used();
  // For "a\tb" with tab width 8 and column 3: 'a' ends at column 1, and the tab ends at column 8,
  // which is past 3, so the answer is offset 1.
  for (int i = 0; i < used;) {
    auto [end, next] = step(text, i, current, rule);
    if (next > column) return i;
    i = end;
    current = next;
  }
  return line.used();
}

void ColumnCache::clear() {
  line_ = nullptr;
  checkpoints_.clear();
  covered_column_ = -1;
}

void ColumnCache::forget(const Line* line, int offset) {
  if (line != line_) return;
  if (offset < 0) {
    clear();
    return;
  }
  // A mark put in at offset joins the character before it: offset itself
  // may no longer start one.
  while (checkpoints_.size() > 1 && checkpoints_.back().first >= offset) checkpoints_.pop_back();
  if (covering_.first >= offset) covered_column_ = -1;
}

void ColumnCache::remember(int offset, int column) {
  // Only offsets beyond the last checkpoint are added, so the list stays ascending for
  // upper_bound.
  if (checkpoints_.empty() || offset > checkpoints_.back().first) checkpoints_.emplace_back(offset, column);
}

std::pair<int, int> ColumnCache::start_for_offset(const Line& line, int offset, const ColumnRule& rule) {
  // Checkpoints are only valid for one line under one rule; any change starts again from (0,0).
  if (&line != line_ || !(rule == rule_)) {
    line_ = &line;
    rule_ = rule;
    checkpoints_.assign(1, {0, 0});
    covered_column_ = -1;
  }
  // Pairing the offset with INT_MAX makes upper_bound pass every checkpoint at that offset. The
  // element before it is the last checkpoint at or before offset, and it always exists because
  // (0,0) is first.
  auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), std::make_pair(offset, INT_MAX));
  return *(after - 1);
}

int ColumnCache::column_at(const Line& line, int offset, const ColumnRule& rule) {
  offset = std::min(offset, line.used());
  if (line.used() < LONG_LINE) return column_of(line, offset, rule);
  std::string_view text = view_of(line);
  auto [at, column] = start_for_offset(line, offset, rule);
  // The next multiple of SPACING past at: from offset 5000 the next checkpoint is taken at 8192 or
  // at the first character start after it.
  int next_checkpoint = (at / SPACING + 1) * SPACING;
  while (at < offset) {
    auto [next_offset, next] = step(text, at, column, rule);
    if (next_offset > offset) break;  // inside a character: its start's column
    at = next_offset;
    column = next;
    if (at >= next_checkpoint) {
      remember(at, column);
      next_checkpoint = (at / SPACING + 1) * SPACING;
    }
  }
  // offset is where a character starts only when the walk landed on it.
  if (at == offset) remember(offset, column);
  return column;
}

std::pair<int, int> ColumnCache::character_covering(const Line& line, int column, const ColumnRule& rule) {
  int from = 0;
  int current = 0;
  bool long_line = line.used() >= LONG_LINE;
  if (long_line) {
    // Called only to reset the checkpoints when the line or rule changed; the pair it returns is
    // not used.
    start_for_offset(line, 0, rule);
    if (column == covered_column_) return covering_;
    // Columns grow with offsets: the last checkpoint at or before the column.
    auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), column,
                                  [](int wanted, const std::pair<int, int>& point) { return wanted < point.second; });
    std::tie(from, current) = *(after - 1);
    // Scrolling sideways a column at a time asks for the next column over:
    // the last answer is the nearer start.
    if (covered_column_ >= 0 && covering_.second <= column && covering_.first > from)
      std::tie(from, current) = covering_;
  }
  std::string_view text = view_of(line);
  int next_checkpoint = (from / SPACING + 1) * SPACING;
  int used = line.used();
  for (int i = from; i < used;) {
    auto [end, next] = step(text, i, current, rule);
    if (next > column) {
      if (long_line) {
        covered_column_ = column;
        covering_ = {i, current};
      }
      return {i, current};
    }
    i = end;
    current = next;
    if (long_line && i >= next_checkpoint) {
      remember(i, current);
      next_checkpoint = (i / SPACING + 1) * SPACING;
    }
  }
  // When no character reaches past column, the result is the line's end and the full line's
  // column.
  return {line.used(), current};
}

}  // namespace bp
