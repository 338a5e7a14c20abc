// Creating, finding, emptying and switching buffers.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

struct Buffer;

// The buffer with this name (cut to 31 characters first); created, with
// these flags, when missing and create is set.
Buffer* find_buffer(Editor& ed, const std::string& name, bool create, int flags);
// Empties a buffer; asks "Discard changes" first for a changed visible one.
int clear_buffer(Editor& ed, Buffer& buffer);
// Shows the buffer in the current window and makes it current, reading its
// file the first time.
int switch_to_buffer(Editor& ed, Buffer& buffer);
// Deletes a buffer that no window shows and no macro runs.
int delete_buffer_record(Editor& ed, Buffer& buffer);
// TRUE when a visible buffer has unsaved changes.
bool any_changed_buffer(Editor& ed);

}  // namespace bp
