// The buffer commands and the buffer listing.
#pragma once

#include "input/command_function.h"

namespace bp {

struct Buffer;

Status select_buffer(Editor& ed, bool f, int n);
Status next_buffer(Editor& ed, bool f, int n);
Status delete_buffer(Editor& ed, bool f, int n);
Status pop_buffer(Editor& ed, bool f, int n);
Status name_buffer(Editor& ed, bool f, int n);
Status list_buffers(Editor& ed, bool f, int n);
Status unmark_buffer(Editor& ed, bool f, int n);

// Shows the buffer in the current window and makes it current, reading its
// file the first time; runs the buffer hooks.
Status switch_to_buffer(Editor& ed, Buffer& buffer);
// Asks "Discard changes" when the buffer has unsaved changes; TRUE when they
// may go (the buffer is then unchanged), else the answer.
Status discard_changes(Editor& ed, Buffer& buffer);
// The visible buffer after the current one, round the list; none when there is no other.
Buffer* default_buffer(Editor& ed);
// Fills "[Buffers]" with the listing.
Status build_buffer_list(Editor& ed, bool show_invisible);

}  // namespace bp
