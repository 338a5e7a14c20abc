// Words and paragraphs.
#pragma once

#include "core/status.h"

namespace bp {

int previous_word(Editor& ed, bool f, int n);
int next_word(Editor& ed, bool f, int n);
int end_of_word(Editor& ed, bool f, int n);
int case_word_upper(Editor& ed, bool f, int n);
int case_word_lower(Editor& ed, bool f, int n);
int case_word_capitalize(Editor& ed, bool f, int n);
int delete_next_word(Editor& ed, bool f, int n);
int delete_previous_word(Editor& ed, bool f, int n);
// Breaks the line at the last blank before point: the wrap hook's command.
int wrap_word(Editor& ed, bool f, int n);
int fill_paragraph(Editor& ed, bool f, int n);
int kill_paragraph(Editor& ed, bool f, int n);
int count_words(Editor& ed, bool f, int n);

}  // namespace bp
