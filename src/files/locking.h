// Lock files that tell other editors a file is being edited.
//
// Editing a file claims it with a small file in the directory "_xlk"
// beside it (in the file's real directory, links resolved), named like the
// file and holding four lines: the editor's process id, its user, its host
// and the time. Another editor that finds the lock names the holder and asks
// before going on. The locks an editor made are removed when it ends.
#pragma once

#include <string>

#include "input/command_function.h"
#include "input/file_records.h"

namespace bp {

// Claims a file for editing: TRUE when it is locked, could not be locked
// (the reason left in the table's warning) or the user chose to go on;
// ABORT when the file must not be read.
Status lock_file(Editor& ed, const std::string& file_name);
// Removes every lock this editor holds, saying which could not be; FALSE
// when one could not.
Status release_all_locks(Editor& ed);
// The same without a word, when the editor is ended from outside.
bool remove_held_locks(LockTable& locks);

}  // namespace bp
