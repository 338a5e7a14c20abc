// MAGIC patterns: the search pattern as a regular expression.
//
// "^" and "$" anchor at line edges, "." is any character but a line end,
// "[...]" and "[^...]" are classes, "*", "+" and "?" repeat the character
// element before them, "\(" and "\)" make groups 1 to 9, and "\" takes the
// next character literally.
#pragma once

#include "input/command_function.h"
#include "search/matching.h"

namespace bp {

// Compiles the search pattern; FALSE (after the message) when it is wrong.
Status compile_magic(Editor& ed);
// Forgets the compiled pattern, the match and the groups.
void clear_magic(Editor& ed);
// The MAGIC counterpart of plain_scan.
Status magic_scan(Editor& ed, Direction direction, bool point_at_end, int count);
// Whether the current buffer is in MAGIC mode.
bool in_magic_mode(const Editor& ed);
// The scan a search uses: the MAGIC one when the pattern holds a
// metacharacter and the buffer is in MAGIC mode, else the plain one.
Status scan_pattern(Editor& ed, Direction direction, bool point_at_end, int count);
// Whether one element accepts one character (a line end is '\r').
bool element_accepts(const Editor& ed, const PatternElement& element, int c);

}  // namespace bp
