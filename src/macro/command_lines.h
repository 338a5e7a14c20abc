// Running command lines: one typed or bound line, the lines of a buffer,
// the lines of a file; storing procedures and numbered macros.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

struct Buffer;

// Runs one command line: an optional count, a command or procedure name,
// and the tokens that answer the command's prompts.
Status run_command_line(Editor& ed, const std::string& line);
// Runs the lines of a buffer: comments, labels, directives, stored
// definitions; a failing line stops the run with a report naming the line.
Status run_buffer(Editor& ed, Buffer& buffer);
// Reads a file into a buffer of its own and runs it; the buffer goes after
// a good run unless a window shows it.
Status run_file(Editor& ed, const std::string& path);
// "text in < buffer> at line n", forced onto the message line; the command
// loop pauses before it draws again.
void report_macro_error(Editor& ed, const std::string& text, const Buffer& buffer, int64_t line_number);

Status execute_command_line(Editor& ed, bool f, int n);
Status execute_named_command(Editor& ed, bool f, int n);
Status store_macro(Editor& ed, bool f, int n);
Status store_procedure(Editor& ed, bool f, int n);
Status execute_procedure(Editor& ed, bool f, int n);
Status execute_buffer(Editor& ed, bool f, int n);
Status execute_file(Editor& ed, bool f, int n);
// execute-macro-1 to execute-macro-40: each is a function of its own.
Status execute_numbered_macro(Editor& ed, int number, int n);
template <int Number>
Status execute_macro(Editor& ed, bool, int n) {
  return execute_numbered_macro(ed, Number, n);
}

}  // namespace bp
