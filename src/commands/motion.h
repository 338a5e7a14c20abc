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

}  // namespace bp
