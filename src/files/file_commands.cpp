#include "files/file_commands.h"

#include "core/command_table.h"

namespace bp {

// Reading and saving files come with the file commands; until then both
// say so and fail, so nothing pretends to have read or saved a file.
int read_into_buffer(Editor& ed, const std::string&, bool) { return not_built_yet(ed, "read-file"); }

int save_file(Editor& ed, bool, int) { return not_built_yet(ed, "save-file"); }

}  // namespace bp
