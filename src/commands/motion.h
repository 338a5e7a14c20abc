// Moving point: by characters, lines, to the ends, to a line number.
#pragma once

#include "core/status.h"

namespace bp {

int backward_character(Editor& ed, bool f, int n);
int forward_character(Editor& ed, bool f, int n);
int beginning_of_line(Editor& ed, bool f, int n);
int end_of_line(Editor& ed, bool f, int n);
int beginning_of_file(Editor& ed, bool f, int n);
int end_of_file(Editor& ed, bool f, int n);
int next_line(Editor& ed, bool f, int n);
int previous_line(Editor& ed, bool f, int n);
int goto_line(Editor& ed, bool f, int n);
int next_page(Editor& ed, bool f, int n);
int previous_page(Editor& ed, bool f, int n);
// Pages the next window, then comes back.
int scroll_next_up(Editor& ed, bool f, int n);
int scroll_next_down(Editor& ed, bool f, int n);
int next_paragraph(Editor& ed, bool f, int n);
int previous_paragraph(Editor& ed, bool f, int n);
int set_mark(Editor& ed, bool f, int n);
int remove_mark(Editor& ed, bool f, int n);
int exchange_point_and_mark(Editor& ed, bool f, int n);
int goto_mark(Editor& ed, bool f, int n);

// True when the character at point is a word character (never at a line end).
bool point_in_word(Editor& ed);

}  // namespace bp
