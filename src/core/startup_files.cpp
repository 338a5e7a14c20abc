/*
 * Runs start-up files. A name the user gave is looked up along the search path and run as found. A
 * default file is tried in each of its places and run only from the first readable one that passes
 * the owner and write-permission checks.
 */
#include "core/startup_files.h"

#include <unistd.h>

#include "display/message_line.h"
#include "files/file_search.h"
#include "input/editor_record.h"
#include "macro/command_lines.h"
#include "system/disk_files.h"
#include "system/os.h"

namespace bp {

Status run_startup_file(Editor& ed, const std::string& name) {
  if (name.empty()) return run_default_file(ed, default_startup_file);
  auto found = find_on_path(with_command_suffix(name), true);
  // A named file that cannot be found counts as success.
  if (!found) return TRUE;
  return run_file(ed, *found);
}

Status run_default_file(Editor& ed, const std::string& name) {
  for (const std::string& candidate : default_file_places(name)) {
    if (!file_readable(candidate)) continue;
    // Starting the editor must never run somebody else's code.
    FileFacts facts = file_facts(candidate);
    // Files owned by root pass as well as the user's own.
    if (facts.owner != ::getuid() && facts.owner != 0) {
      message_write(ed, "[Skipped %s: it belongs to another user]", candidate);
      continue;
    }
    // 022 is the group-write and other-write bits.
    if (facts.mode & 022) {
      message_write(ed, "[Skipped %s: others may write it]", candidate);
      continue;
    }
    return run_file(ed, candidate);
  }
  // No place held a usable file, which is not an error.
  return TRUE;
}

}  // namespace bp
