// The mode line under each window and the clock text.
#pragma once

#include <string>

namespace bp {

struct DisplayLayerState;
struct Window;

void draw_mode_line(DisplayLayerState& ed, Window& window);
// The local time as "Wed Jun  5 09:04:03 1991".
std::string clock_text();
// Hours and minutes of the clock text.
std::string clock_hhmm();

}  // namespace bp
