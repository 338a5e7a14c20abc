// Keeping unsaved text when the editor is ended from outside.
#pragma once

#include <string>
#include <vector>

namespace bp {

struct Editor;

struct SavedText {
  std::string buffer_name;
  std::string path;  // where its text went; empty when it could not be saved
  std::string why;   // why not, when the reason is the editor's own
};

// Writes every changed buffer to FILE.save beside its file; when that
// directory takes no new file, to the current directory, then $HOME, then
// /tmp. A buffer without a file is saved as BUFFER.save, its "/" replaced.
// Never over an existing file: the next free .save.1, .save.2 ... is taken.
// A CRYPT buffer is written enciphered with its key; without a key it is
// not written at all, never in the clear.
std::vector<SavedText> save_changed_buffers(Editor& ed);
// One line on standard error for each buffer, telling where its text went.
void report_saved_texts(const std::vector<SavedText>& saved);

}  // namespace bp
