// Named screens: sets of windows that fill the terminal.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

struct Buffer;
struct Screen;

// A screen with one window showing the buffer, appended to the screen list.
Screen* create_screen(Editor& ed, const std::string& name, Buffer& buffer);

}  // namespace bp
