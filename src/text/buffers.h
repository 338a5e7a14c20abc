// Creating, finding, emptying and switching buffers.
#pragma once

#include <string>

#include "text/status.h"

namespace bp {

struct TextState;

struct Buffer;

// The buffer with this name (cut to 31 characters first); created, with
// these flags, when missing and create is set.
Buffer* find_buffer(TextState& ed, const std::string& name, bool create, int flags);
// Empties a buffer. FALSE, leaving it as it is, when it has unsaved changes
// a user could lose: the command asks "Discard changes" first.
Status clear_buffer(TextState& ed, Buffer& buffer);
// True for a visible buffer with unsaved changes.
bool has_unsaved_changes(const Buffer& buffer);
// The current window lets go of its buffer, which keeps the window's
// point and marks when no other window shows it; the buffer becomes current.
void attach_buffer(TextState& ed, Buffer& buffer);
// The current window shows the current buffer, at its saved point or at
// the point of another window showing it.
void show_attached_buffer(TextState& ed);
// Deletes a buffer that no window shows and no macro runs, and that has
// no unsaved changes (FALSE otherwise).
Status delete_buffer_record(TextState& ed, Buffer& buffer);
// TRUE when a visible buffer has unsaved changes.
bool any_changed_buffer(TextState& ed);

}  // namespace bp
