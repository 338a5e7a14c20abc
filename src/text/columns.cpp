#include "text/columns.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace bp {

int column_of(const Line& line, int offset, int tab_width) {
  int column = 0;
  for (int i = 0; i < offset && i < line.used(); ++i) column = next_column(line.at(i), column, tab_width);
  return column;
}

int text_columns(std::string_view text, int tab_width) {
  int column = 0;
  for (char c : text) column = next_column(static_cast<unsigned char>(c), column, tab_width);
  return column;
}

int offset_at_column(const Line& line, int column, int tab_width) {
  int current = 0;
  for (int i = 0; i < line.used(); ++i) {
    int next = next_column(line.at(i), current, tab_width);
    if (next > column) return i;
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
  while (!checkpoints_.empty() && checkpoints_.back().first > offset) checkpoints_.pop_back();
  if (covering_.first >= offset) covered_column_ = -1;
}

void ColumnCache::remember(int offset, int column) {
  if (checkpoints_.empty() || offset > checkpoints_.back().first) checkpoints_.emplace_back(offset, column);
}

std::pair<int, int> ColumnCache::start_for_offset(const Line& line, int offset, int tab_width, bool show_high) {
  if (&line != line_ || tab_width != tab_width_ || show_high != show_high_) {
    line_ = &line;
    tab_width_ = tab_width;
    show_high_ = show_high;
    checkpoints_.assign(1, {0, 0});
    covered_column_ = -1;
  }
  auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), std::make_pair(offset, INT_MAX));
  return *(after - 1);
}

int ColumnCache::column_at(const Line& line, int offset, int tab_width, bool show_high) {
  offset = std::min(offset, line.used());
  if (line.used() < LONG_LINE) {
    int column = 0;
    for (int i = 0; i < offset; ++i) column = next_column(line.at(i), column, tab_width, show_high);
    return column;
  }
  auto [from, column] = start_for_offset(line, offset, tab_width, show_high);
  for (int i = from; i < offset; ++i) {
    column = next_column(line.at(i), column, tab_width, show_high);
    if ((i + 1) % SPACING == 0) remember(i + 1, column);
  }
  remember(offset, column);
  return column;
}

std::pair<int, int> ColumnCache::character_covering(const Line& line, int column, int tab_width, bool show_high) {
  int from = 0;
  int current = 0;
  if (line.used() >= LONG_LINE) {
    start_for_offset(line, 0, tab_width, show_high);
    if (column == covered_column_) return covering_;
    // Columns grow with offsets: the last checkpoint at or before the column.
    auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), column,
                                  [](int wanted, const std::pair<int, int>& point) { return wanted < point.second; });
    std::tie(from, current) = *(after - 1);
    // Scrolling sideways a column at a time asks for the next column over:
    // the last answer is the nearer start.
    if (covered_column_ >= 0 && covering_.second <= column && covering_.first > from) std::tie(from, current) = covering_;
  }
  for (int i = from; i < line.used(); ++i) {
    int next = next_column(line.at(i), current, tab_width, show_high);
    if (next > column) {
      if (line.used() >= LONG_LINE) {
        covered_column_ = column;
        covering_ = {i, current};
      }
      return {i, current};
    }
    current = next;
    if (line.used() >= LONG_LINE && (i + 1) % SPACING == 0) remember(i + 1, current);
  }
  return {line.used(), current};
}

}  // namespace bp
