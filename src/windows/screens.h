// Named screens: sets of windows that fill the terminal.
#pragma once

#include <string>

#include "text/status.h"

namespace bp {

struct Buffer;
struct WindowsLayerState;
struct Screen;

// A screen with one window showing the buffer, appended to the screen list.
Screen* create_screen(WindowsLayerState& ed, const std::string& name, Buffer& buffer);
// Makes a screen current: it moves to the head of the list and the terminal
// takes its size (or it takes the terminal's, when that has shrunk).
Status select_screen(WindowsLayerState& ed, Screen* screen, bool announce);
// The screen of that name exactly, or none.
Screen* screen_by_name(WindowsLayerState& ed, const std::string& name);
// Unlinks a screen that is not current from the list and frees it; its
// windows' buffers keep the windows' places.
void free_screen(WindowsLayerState& ed, Screen* screen);
// Draws every screen again, after another program had the terminal or a
// screen went: the terminal is cleared first, so no row is left blank.
void redraw_screens(WindowsLayerState& ed);

}  // namespace bp
