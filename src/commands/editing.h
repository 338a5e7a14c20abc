// Small editing commands.
#pragma once

#include <string>
#include <string_view>

#include "input/command_function.h"

namespace bp {

Status insert_space(Editor& ed, bool f, int n);
// The text of the paste key just read, inserted at point as it is, in one
// change, piece by piece as it arrives: a carriage return, a line feed or
// both together break the line; every other byte, control bytes among
// them, is itself. No mode acts on it.
Status insert_paste(Editor& ed);
Status kill_to_end_of_line(Editor& ed, bool f, int n);
Status set_fill_column(Editor& ed, bool f, int n);
Status clear_message_line(Editor& ed, bool f, int n);
Status write_message(Editor& ed, bool f, int n);
Status insert_string(Editor& ed, bool f, int n);
Status overwrite_string(Editor& ed, bool f, int n);
Status buffer_position(Editor& ed, bool f, int n);
Status transpose_characters(Editor& ed, bool f, int n);
Status quote_character(Editor& ed, bool f, int n);
Status handle_tab(Editor& ed, bool f, int n);
Status open_line(Editor& ed, bool f, int n);
Status newline(Editor& ed, bool f, int n);
Status newline_and_indent(Editor& ed, bool f, int n);
Status delete_blank_lines(Editor& ed, bool f, int n);
Status delete_next_character(Editor& ed, bool f, int n);
Status delete_previous_character(Editor& ed, bool f, int n);

// The display column of point, counted over its line: a tab to the next
// multiple of $hardtab, a control byte 2, anything else 1 ($disphigh plays no
// part). With indent_only, the count stops where the line's text starts.
int point_column(Editor& ed, bool indent_only);
// Puts point on the first character whose end reaches column, or at the
// line's end; FALSE when the line is too short.
Status move_to_column(Editor& ed, int column);

// The first 127 characters of point's line.
std::string current_line_text(Editor& ed);
// Replaces point's line with text; point ends at its start.
Status replace_current_line(Editor& ed, std::string_view text);

}  // namespace bp
