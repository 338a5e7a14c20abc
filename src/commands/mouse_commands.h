// The mouse: placing point, choosing windows and screens, dragging mode
// lines and text, and regions with the right button. Positions are turned
// into text by the display's own column rule, so a click lands on the
// character drawn under the pointer.
#pragma once

#include "input/command_function.h"

namespace bp {

// How far one notch of the wheel scrolls the window under the pointer.
constexpr int WHEEL_LINES = 3;

Status mouse_move_down(Editor& ed, bool f, int n);
Status mouse_move_up(Editor& ed, bool f, int n);
Status mouse_move(Editor& ed, bool f, int n);
Status mouse_region_down(Editor& ed, bool f, int n);
Status mouse_region_up(Editor& ed, bool f, int n);
Status mouse_resize_screen(Editor& ed, bool f, int n);

}  // namespace bp
