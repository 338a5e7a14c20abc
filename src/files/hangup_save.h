// Keeping unsaved text when the terminal goes away.
#pragma once

namespace bp {

struct Editor;

// Writes every changed buffer to NAME.save beside its file (or BUFFER.save
// in the current directory when it has no file), never over an existing
// file: the next free NAME.save.1, .2 ... is taken instead.
void save_buffers_on_hangup(Editor& ed);

}  // namespace bp
