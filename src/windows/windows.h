// The windows of the current screen: horizontal bands of the terminal,
// top to bottom without gaps, each followed by its mode line.
#pragma once

#include "text/status.h"

namespace bp {

struct Buffer;
struct WindowsLayerState;
struct Window;

Status redraw_display(WindowsLayerState& ed, bool f, int n);
Status clear_and_redraw(WindowsLayerState& ed, bool f, int n);
Status next_window(WindowsLayerState& ed, bool f, int n);
Status previous_window(WindowsLayerState& ed, bool f, int n);
Status move_window_down(WindowsLayerState& ed, bool f, int n);
Status move_window_up(WindowsLayerState& ed, bool f, int n);
Status delete_other_windows(WindowsLayerState& ed, bool f, int n);
Status delete_window(WindowsLayerState& ed, bool f, int n);
// Makes the window current, its buffer the current buffer.
void select_window(WindowsLayerState& ed, Window* window);
Status split_current_window(WindowsLayerState& ed, bool f, int n);
Status grow_window(WindowsLayerState& ed, bool f, int n);
Status shrink_window(WindowsLayerState& ed, bool f, int n);
Status resize_window(WindowsLayerState& ed, bool f, int n);
Status save_window(WindowsLayerState& ed, bool f, int n);
Status restore_window(WindowsLayerState& ed, bool f, int n);
Status change_screen_size(WindowsLayerState& ed, bool f, int n);
Status change_screen_width(WindowsLayerState& ed, bool f, int n);
Status change_screen_column(WindowsLayerState& ed, bool f, int n);
Status change_screen_row(WindowsLayerState& ed, bool f, int n);

// The window stops showing its buffer; the last window to leave a buffer
// leaves its point, marks and sideways scroll with it.
void release_window_buffer(WindowsLayerState& ed, Window& window);
// Releases a window and frees it; a saved window that goes is forgotten.
void free_window(WindowsLayerState& ed, Window* window);
// Every window of the current screen that shows the buffer goes to its
// first line, with its marks cleared, and is redrawn.
void show_buffer_from_top(WindowsLayerState& ed, Buffer& buffer);
int current_window_number(WindowsLayerState& ed);
int window_count_of_screen(WindowsLayerState& ed);

// The terminal is terminal_rows by terminal_cols: the images grow when
// needed and the current screen's windows take the new size, as they do
// when the size is set by command.
void fit_windows_to_terminal(WindowsLayerState& ed, int terminal_rows, int terminal_cols);
// What a resize seen while waiting for a key does: the windows fit the
// terminal, and the screen and the message line are drawn again.
void follow_terminal_resize(WindowsLayerState& ed, int terminal_rows, int terminal_cols);

}  // namespace bp
