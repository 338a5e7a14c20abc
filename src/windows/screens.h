// Named screens: sets of windows that fill the terminal.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

struct Buffer;
struct Screen;

// A screen with one window showing the buffer, appended to the screen list.
Screen* create_screen(Editor& ed, const std::string& name, Buffer& buffer);
// Makes a screen current: it moves to the head of the list and the terminal
// takes its size (or it takes the terminal's, when that has shrunk).
int select_screen(Editor& ed, Screen* screen, bool announce);

}  // namespace bp
