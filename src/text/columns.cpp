#include "text/columns.h"

namespace bp {

int column_of(const Line& line, int offset, int tab_width) {
  int column = 0;
  for (int i = 0; i < offset && i < line.used; ++i) column = next_column(line.at(i), column, tab_width);
  return column;
}

int text_columns(std::string_view text, int tab_width) {
  int column = 0;
  for (char c : text) column = next_column(static_cast<unsigned char>(c), column, tab_width);
  return column;
}

int offset_at_column(const Line& line, int column, int tab_width) {
  int current = 0;
  for (int i = 0; i < line.used; ++i) {
    int next = next_column(line.at(i), current, tab_width);
    if (next > column) return i;
    current = next;
  }
  return line.used;
}

}  // namespace bp
