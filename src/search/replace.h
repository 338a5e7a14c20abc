// Replacing the search pattern: replace-string and query-replace-string.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

// The MAGIC form of the replacement: "&" the whole match, "\1" to "\9" a
// group, "\" and any other character that character. FALSE when memory is short.
Status compile_replacement(Editor& ed);
void clear_replacement(Editor& ed);
// Replaces the length characters at point by the replacement (its compiled
// form when use_compiled and the buffer is in MAGIC mode); point ends after it.
Status delete_and_insert(Editor& ed, int64_t length, bool use_compiled);

Status replace_string(Editor& ed, bool f, int n);
Status query_replace_string(Editor& ed, bool f, int n);

}  // namespace bp
