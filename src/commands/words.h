// Words and paragraphs.
#pragma once

#include "input/command_function.h"

namespace bp {

Status previous_word(Editor& ed, bool f, int n);
Status next_word(Editor& ed, bool f, int n);
Status end_of_word(Editor& ed, bool f, int n);
Status case_word_upper(Editor& ed, bool f, int n);
Status case_word_lower(Editor& ed, bool f, int n);
Status case_word_capitalize(Editor& ed, bool f, int n);
Status delete_next_word(Editor& ed, bool f, int n);
Status delete_previous_word(Editor& ed, bool f, int n);
// Breaks the line at the last blank before point: the wrap hook's command.
Status wrap_word(Editor& ed, bool f, int n);
Status fill_paragraph(Editor& ed, bool f, int n);
Status kill_paragraph(Editor& ed, bool f, int n);
Status count_words(Editor& ed, bool f, int n);

}  // namespace bp
