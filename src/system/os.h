// Operating-system services: the environment and files.
#pragma once

#include <optional>
#include <string>

namespace bp {

std::optional<std::string> environment(const std::string& name);
// True when the file can be opened for reading (and is not a directory).
bool file_readable(const std::string& path);
bool read_whole_file(const std::string& path, std::string& text);
// The local date and time as "Wed Jun  5 09:04:03 1991", in English whatever the locale.
std::string local_clock_text();

}  // namespace bp
