// What the key decoder makes of the terminal's bytes: one whole key or
// mouse event, read as it is by the layers above.
#pragma once

#include <functional>
#include <vector>

#include "system/key_codes.h"

namespace bp {

struct InputEvent {
  KeyCode key = 0;  // control bytes already folded (0x01 is KEY_CTRL | 'A')
  // Where a mouse event (KEY_MOUSE) happened: cells from 0, whole however
  // wide the terminal, up to MOUSE_COORDINATE_LIMIT.
  int column = 0;
  int row = 0;
  bool operator==(const InputEvent&) const = default;
};

// The key a lone input byte stands for.
KeyCode byte_key(unsigned char c);
// The key of an extended key's code, its low byte folded as a byte's is.
KeyCode group_key(int code);

// A keyboard macro keeps events as values, so that its limit counts what
// it always has: a character byte; 0 and the two bytes of a KeyCode for an
// extended key; 0, flags, column, row and a letter for a mouse event. A
// coordinate below MOUSE_COORDINATE_ESCAPE is one value; a larger one is
// that value and then the coordinate in two, high first.
constexpr int MOUSE_COORDINATE_ESCAPE = 255;
constexpr int MOUSE_COORDINATE_LIMIT = 65535;
void append_event_values(const InputEvent& event, std::vector<int>& values);
// The event whose values next() gives, one at a time.
InputEvent event_from_values(const std::function<int()>& next);

}  // namespace bp
