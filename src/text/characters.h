// The one rule for "one character": where the character after an offset
// ends and where the one before it starts. Moving, deleting, transposing
// and changing case by characters all step through here. A character is a
// byte.
#pragma once

#include "text/records.h"

namespace bp {

// The offset after the character at offset; the line's end stays put.
inline int next_character(const Line& line, int offset) { return offset < line.used() ? offset + 1 : line.used(); }
// The offset of the character before offset; the line's start stays put.
inline int previous_character(const Line&, int offset) { return offset > 0 ? offset - 1 : 0; }
// The character at offset as a command sees it: a line end reads as a
// carriage return.
inline int character_at(const Line& line, int offset) { return offset < line.used() ? line.at(offset) : '\r'; }

}  // namespace bp
