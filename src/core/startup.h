// Start-up: the editor's first state, the command line, the start-up file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/command_function.h"

namespace bp {

// Opens the display and builds the first state: buffers "main", "[Buffers]"
// and "[Screens]", screen "MAIN" with one window. FALSE (with exit status 1
// requested) when that cannot be done.
Status create_editor_state(Editor& ed);
// Options, file names and start-up files, then the default start-up file,
// the first file and the goto or search options.
// The key of each -k is wiped from its argument as soon as its stored form is made.
void process_command_line(Editor& ed, std::vector<std::string> arguments);
// The whole run: start-up, the command loop, shut-down. Returns the exit
// status. A -k with no key in the same word is refused before anything starts.
int run_editor(Editor& ed, std::vector<std::string> arguments);
// --help and --version answered, or an unknown long option refused, before
// the terminal is touched: the exit status then; none when the editor starts.
std::optional<int> answer_long_options(const std::vector<std::string>& arguments);

}  // namespace bp
