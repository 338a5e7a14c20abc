// The buffer commands and the buffer listing.
#pragma once

#include "core/status.h"

namespace bp {

struct Buffer;

int select_buffer(Editor& ed, bool f, int n);
int next_buffer(Editor& ed, bool f, int n);
int delete_buffer(Editor& ed, bool f, int n);
int pop_buffer(Editor& ed, bool f, int n);
int name_buffer(Editor& ed, bool f, int n);
int list_buffers(Editor& ed, bool f, int n);
int unmark_buffer(Editor& ed, bool f, int n);

// The visible buffer after the current one, round the list; none when there is no other.
Buffer* default_buffer(Editor& ed);
// Fills "[Buffers]" with the listing.
int build_buffer_list(Editor& ed, bool show_invisible);

}  // namespace bp
