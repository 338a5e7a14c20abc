// Finding the editor's own files (start-up and command files) along the
// search path.
#pragma once

#include <optional>
#include <string>

namespace bp {

// The name under which the file can be read: a name with a "/" as it
// stands; else $HOME (when use_home), the current directory, each $PATH
// directory, then the editor's shared directories.
std::optional<std::string> find_on_path(const std::string& name, bool use_home);

}  // namespace bp
