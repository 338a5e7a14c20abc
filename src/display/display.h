// Keeping the terminal in step with the buffers.
#pragma once

namespace bp {

struct Editor;

// Opens the terminal; FALSE (after request_exit(1)) when it cannot.
int display_open(Editor& ed);
// Erases the message line, leaves the cursor on the last row, gives the terminal back.
void display_close(Editor& ed);
// Brings the terminal up to date; force redraws even with a key waiting.
void update_display(Editor& ed, bool force);
// The next update redraws everything.
void mark_screen_garbage(Editor& ed);
void mark_mode_lines(Editor& ed);
void mark_all_windows(Editor& ed);
// Marks the mode lines when the clock shown on them has changed.
void mark_clock_change(Editor& ed);

}  // namespace bp
