#include "core/startup_files.h"

#include "files/file_search.h"
#include "macro/command_lines.h"
#include "system/os.h"

namespace bp {

int run_startup_file(Editor& ed, const std::string& name) {
  std::string file = name.empty() ? default_startup_file : name;
  if (!name.empty() && file.find('.') == std::string::npos) file += ".cmd";
  auto found = find_on_path(file, true);
  if (!found) return TRUE;
  return run_file(ed, *found);
}

}  // namespace bp
