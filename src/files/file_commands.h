// Moving text between buffers and files.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

Status read_file(Editor& ed, bool f, int n);
Status insert_file(Editor& ed, bool f, int n);
Status find_file(Editor& ed, bool f, int n);
Status view_file(Editor& ed, bool f, int n);
Status write_file(Editor& ed, bool f, int n);
Status append_file(Editor& ed, bool f, int n);
Status save_file(Editor& ed, bool f, int n);
Status change_file_name(Editor& ed, bool f, int n);
Status show_files(Editor& ed, bool f, int n);

// Selects the buffer holding the file, or makes one and reads the file into it.
Status find_file_buffer(Editor& ed, const std::string& file_name, bool lock);
// Replaces the current buffer's text with the file, claiming it with a lock when asked.
Status read_into_buffer(Editor& ed, const std::string& file_name, bool lock);
// Replaces the current buffer's text with a program's output, held in the
// open file fd (read from its start), with no file name and no lock.
Status read_output_into_buffer(Editor& ed, int fd);
// Replaces the text the current buffer shows (all of it, or what a
// narrowing leaves in view) with the lines of a program's output in the
// open file fd, read whole before anything changes, never through the
// cipher, as one change that undo takes back. The buffer keeps its file
// name and is marked changed; FALSE, the buffer untouched, when the output
// cannot be read whole.
Status replace_text_from_output(Editor& ed, int fd);
// Inserts the file's lines before point's line.
Status insert_file_lines(Editor& ed, const std::string& file_name);
// Writes the current buffer to the file, or appends it.
Status write_buffer_to_file(Editor& ed, const std::string& file_name, bool append);

}  // namespace bp
