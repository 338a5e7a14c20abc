// Operating-system services: the environment and files.
#pragma once

#include <optional>
#include <string>

namespace bp {

std::optional<std::string> environment(const std::string& name);
// True when the file can be opened for reading (and is not a directory).
bool file_readable(const std::string& path);
bool read_whole_file(const std::string& path, std::string& text);

}  // namespace bp
