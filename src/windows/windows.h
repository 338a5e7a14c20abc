// The windows of the current screen: horizontal bands of the terminal,
// top to bottom without gaps, each followed by its mode line.
#pragma once

#include "core/status.h"

namespace bp {

struct Buffer;
struct Window;

Status redraw_display(Editor& ed, bool f, int n);
Status clear_and_redraw(Editor& ed, bool f, int n);
Status next_window(Editor& ed, bool f, int n);
Status previous_window(Editor& ed, bool f, int n);
Status move_window_down(Editor& ed, bool f, int n);
Status move_window_up(Editor& ed, bool f, int n);
Status delete_other_windows(Editor& ed, bool f, int n);
Status delete_window(Editor& ed, bool f, int n);
// Makes the window current, its buffer the current buffer.
void select_window(Editor& ed, Window* window);
Status split_current_window(Editor& ed, bool f, int n);
Status grow_window(Editor& ed, bool f, int n);
Status shrink_window(Editor& ed, bool f, int n);
Status resize_window(Editor& ed, bool f, int n);
Status save_window(Editor& ed, bool f, int n);
Status restore_window(Editor& ed, bool f, int n);
Status change_screen_size(Editor& ed, bool f, int n);
Status change_screen_width(Editor& ed, bool f, int n);
Status change_screen_column(Editor& ed, bool f, int n);
Status change_screen_row(Editor& ed, bool f, int n);

// The window stops showing its buffer; the last window to leave a buffer
// leaves its point, marks and sideways scroll with it.
void release_window_buffer(Editor& ed, Window& window);
// Releases a window and frees it; a saved window that goes is forgotten.
void free_window(Editor& ed, Window* window);
// Every window of the current screen that shows the buffer goes to its
// first line, with its marks cleared, and is redrawn.
void show_buffer_from_top(Editor& ed, Buffer& buffer);
int current_window_number(Editor& ed);
int window_count_of_screen(Editor& ed);

// The terminal is terminal_rows by terminal_cols: the images grow when
// needed and the current screen's windows take the new size, as they do
// when the size is set by command.
void fit_windows_to_terminal(Editor& ed, int terminal_rows, int terminal_cols);
// What a resize seen while waiting for a key does: the windows fit the
// terminal, and the screen and the message line are drawn again.
void follow_terminal_resize(Editor& ed, int terminal_rows, int terminal_cols);

}  // namespace bp
