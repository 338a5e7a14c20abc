// Moving point: by characters, lines, to the ends, to a line number.
#pragma once

#include "input/command_function.h"

namespace bp {

Status backward_character(Editor& ed, bool f, int n);
Status forward_character(Editor& ed, bool f, int n);
Status beginning_of_line(Editor& ed, bool f, int n);
Status end_of_line(Editor& ed, bool f, int n);
Status beginning_of_file(Editor& ed, bool f, int n);
Status end_of_file(Editor& ed, bool f, int n);
Status next_line(Editor& ed, bool f, int n);
Status previous_line(Editor& ed, bool f, int n);
Status goto_line(Editor& ed, bool f, int n);
Status next_page(Editor& ed, bool f, int n);
Status previous_page(Editor& ed, bool f, int n);
// Pages the next window, then comes back.
Status scroll_next_up(Editor& ed, bool f, int n);
Status scroll_next_down(Editor& ed, bool f, int n);
Status next_paragraph(Editor& ed, bool f, int n);
Status previous_paragraph(Editor& ed, bool f, int n);
Status set_mark(Editor& ed, bool f, int n);
Status remove_mark(Editor& ed, bool f, int n);
Status exchange_point_and_mark(Editor& ed, bool f, int n);
Status goto_mark(Editor& ed, bool f, int n);

// True when the character at point is a word character (never at a line end).
bool point_in_word(Editor& ed);

}  // namespace bp
