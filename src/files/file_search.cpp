#include "files/file_search.h"

#include "system/os.h"

namespace bp {

namespace {

// Where a site keeps the editor's start-up and help files.
const char* const shared_directories[] = {"/usr/local/share/brindlepen/", "/usr/share/brindlepen/"};

std::string in_directory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& name, bool use_home) {
  if (name.find('/') != std::string::npos) {
    if (file_readable(name)) return name;
    return std::nullopt;
  }
  if (use_home) {
    if (auto home = environment("HOME"); home && !home->empty()) {
      std::string candidate = in_directory(*home, name);
      if (file_readable(candidate)) return candidate;
    }
  }
  if (file_readable(name)) return name;
  if (auto path = environment("PATH")) {
    size_t start = 0;
    while (true) {
      size_t end = path->find(':', start);
      std::string candidate = in_directory(path->substr(start, end - start), name);
      if (file_readable(candidate)) return candidate;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const char* directory : shared_directories) {
    std::string candidate = in_directory(directory, name);
    if (file_readable(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace bp
