// Moving text between buffers and files.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

int read_file(Editor& ed, bool f, int n);
int insert_file(Editor& ed, bool f, int n);
int find_file(Editor& ed, bool f, int n);
int view_file(Editor& ed, bool f, int n);
int write_file(Editor& ed, bool f, int n);
int append_file(Editor& ed, bool f, int n);
int save_file(Editor& ed, bool f, int n);
int change_file_name(Editor& ed, bool f, int n);
int show_files(Editor& ed, bool f, int n);

// Selects the buffer holding the file, or makes one and reads the file into it.
int find_file_buffer(Editor& ed, const std::string& file_name, bool lock);
// Replaces the current buffer's text with the file, claiming it with a lock when asked.
int read_into_buffer(Editor& ed, const std::string& file_name, bool lock);
// Inserts the file's lines before point's line.
int insert_file_lines(Editor& ed, const std::string& file_name);
// Writes the current buffer to the file, or appends it.
int write_buffer_to_file(Editor& ed, const std::string& file_name, bool append);

}  // namespace bp
