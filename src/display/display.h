// Keeping the terminal in step with the buffers.
//
// Commands never draw: they set window flags or screen_garbage, and the
// update before each key rebuilds the virtual rows that need it and sends
// only the spans that differ from what the terminal shows.
#pragma once

#include <string_view>

#include "text/status.h"

namespace bp {

struct DisplayLayerState;
struct Window;

// The command loop ends before it reads another key.
Status request_exit(DisplayLayerState& ed, int status);
// Opens the terminal and makes the images; FALSE (after request_exit(1)) when it cannot.
Status display_open(DisplayLayerState& ed);
// Erases the message line, leaves the cursor on the last row, gives the terminal back.
void display_close(DisplayLayerState& ed);
// Brings the terminal up to date; force draws everything due even with a key waiting.
void update_display(DisplayLayerState& ed, bool force);
// While the editor is idle: parses the edits of the buffers on the screen,
// draws again the rows whose colours changed, and updates the display.
void recolour_after_edits(DisplayLayerState& ed);
// Moves the terminal cursor unless it is already there.
void move_cursor(DisplayLayerState& ed, int row, int column);
// The next update clears the terminal and redraws everything.
void mark_screen_garbage(DisplayLayerState& ed);
void mark_mode_lines(DisplayLayerState& ed);
void mark_all_windows(DisplayLayerState& ed);
// Marks the mode lines when the clock shown on them has changed.
void mark_clock_change(DisplayLayerState& ed);
// Makes the virtual and physical images as large as the terminal; false
// when memory is short.
bool size_images(DisplayLayerState& ed);

// Writing into the virtual screen, for the mode line and pop-ups.
void virtual_move(DisplayLayerState& ed, int row, int column);
void virtual_put(DisplayLayerState& ed, unsigned char c);
// Puts text a character at a time by the screen's character rule.
void virtual_put_text(DisplayLayerState& ed, std::string_view text);
void virtual_erase_eol(DisplayLayerState& ed);

// Sends the virtual rows marked changed, the message line's last; unless
// forced, stops when a key is waiting.
void send_changed_rows(DisplayLayerState& ed, bool force);

// The message line is a row of the model like the others: the message line
// lays out its text here, and a full redraw sends it again.
// Lays text out as the message line shows it (a control as ^ and a letter,
// a character that would not show right by its value in hex) and returns
// the columns it takes, also those past the edge.
int draw_message_row(DisplayLayerState& ed, std::string_view text);
// The columns text would take there.
int message_text_columns(DisplayLayerState& ed, std::string_view text);
// Sends what changed on the message line; the cursor ends after its text.
void send_message_row(DisplayLayerState& ed);
// A line feed on the message line: the terminal scrolls up a row, the
// message line is blank, and the next update draws everything again.
void scroll_message_line(DisplayLayerState& ed);

}  // namespace bp
