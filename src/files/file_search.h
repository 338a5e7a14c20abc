// Finding the editor's own files (start-up, command and help files) along
// the search path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bp {

// The name under which a file the user named can be read: a name with a
// "/" as it stands; else $HOME (when use_home), the current directory,
// each $PATH directory, then the editor's data directories.
std::optional<std::string> find_on_path(const std::string& name, bool use_home);
// Where a file the editor reads of itself (the default start-up file,
// "error.cmd", the help file) may be, in order: $HOME, the directory the
// editor was installed with, then the site's shared directories. Never the
// current directory or $PATH.
std::vector<std::string> default_file_places(const std::string& name);
std::optional<std::string> find_default_file(const std::string& name);
// A command file's name: ".cmd" added when its last path component has no ".".
std::string with_command_suffix(const std::string& name);

}  // namespace bp
