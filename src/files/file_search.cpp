#include "files/file_search.h"

#include <algorithm>

#include "system/os.h"

namespace bp {

namespace {

#ifndef BRINDLEPEN_DATA_DIR
#define BRINDLEPEN_DATA_DIR "/usr/local/share/brindlepen/"
#endif

std::string in_directory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Where the editor's start-up and help files are installed, then where a
// site keeps them. A program in PREFIX/bin also looks in
// PREFIX/share/brindlepen, so an installation moved or made with another
// prefix than the build was configured with still finds its files.
std::vector<std::string> shared_directories() {
  std::vector<std::string> directories;
  if (auto program = running_program_path()) {
    size_t slash = program->rfind('/');
    size_t parent = slash == std::string::npos || slash == 0 ? std::string::npos : program->rfind('/', slash - 1);
    if (parent != std::string::npos && program->compare(parent, slash - parent, "/bin") == 0)
      directories.push_back(program->substr(0, parent) + "/share/brindlepen/");
  }
  for (const char* directory : {BRINDLEPEN_DATA_DIR, "/usr/local/share/brindlepen/", "/usr/share/brindlepen/"})
    if (std::find(directories.begin(), directories.end(), directory) == directories.end())
      directories.emplace_back(directory);
#if defined(BRINDLEPEN_BUILT_PROGRAM) && defined(BRINDLEPEN_SOURCE_DATA_DIR)
  // The program as built, run from its build tree before it is installed,
  // finds the start-up and help files of the source it was built from, last.
  // An installed copy is elsewhere and never looks there.
  if (auto program = running_program_path(); program && *program == BRINDLEPEN_BUILT_PROGRAM)
    directories.emplace_back(BRINDLEPEN_SOURCE_DATA_DIR);
#endif
  return directories;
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
  for (const std::string& directory : shared_directories()) {
    std::string candidate = in_directory(directory, name);
    if (file_readable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> default_file_places(const std::string& name) {
  std::vector<std::string> places;
  if (auto home = environment("HOME"); home && !home->empty()) places.push_back(in_directory(*home, name));
  for (const std::string& directory : shared_directories()) {
    std::string candidate = in_directory(directory, name);
    if (std::find(places.begin(), places.end(), candidate) == places.end()) places.push_back(candidate);
  }
  return places;
}

std::optional<std::string> find_default_file(const std::string& name) {
  for (const std::string& candidate : default_file_places(name))
    if (file_readable(candidate)) return candidate;
  return std::nullopt;
}

std::string with_command_suffix(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t component = slash == std::string::npos ? 0 : slash + 1;
  if (name.find('.', component) != std::string::npos) return name;
  return name + ".cmd";
}

}  // namespace bp
