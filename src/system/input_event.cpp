/*
 * Folds bytes and extended codes into KeyCodes, and turns events into flat int lists for keyboard
 * macros and back. append_event_values and event_from_values must keep one order: a lone value for
 * a plain byte or a control letter, else 0, then the flags, then coordinates when KEY_MOUSE is
 * set, then the low byte.
 */
#include "system/input_event.h"

#include <algorithm>

namespace bp {

KeyCode byte_key(unsigned char c) {
  if (c == 0) return KEY_CTRL | ' ';  // Ctrl-Space is the key "^@"
  // XOR with 0x40 gives the letter: 0x01 becomes KEY_CTRL | 'A', and 0x7F becomes KEY_CTRL | '?'.
  if (c < 0x20 || c == 0x7F) return (c ^ 0x40) | KEY_CTRL;
  return c;
}

KeyCode group_key(int code) {
  if (code == 0) return KEY_CTRL | ' ';
  if (code == KEY_PASTE) return code;
  int low = code & 0xFF;
  // Only the low byte is folded and the flags above it stay, so KEY_ALT | 0x01 becomes KEY_ALT |
  // KEY_CTRL | 'A'.
  if (low < 0x20 || low == 0x7F) code = (code ^ 0x40) | KEY_CTRL;
  return code;
}

namespace {

void append_coordinate(int value, std::vector<int>& values) {
  int cell = std::clamp(value, 0, MOUSE_COORDINATE_LIMIT);
  if (cell < MOUSE_COORDINATE_ESCAPE) {
    values.push_back(cell);
    return;
  }
  // For example, 300 goes as 255, 1, 44, and 255 itself goes as 255, 0, 255.
  values.push_back(MOUSE_COORDINATE_ESCAPE);
  values.push_back(cell >> 8);
  values.push_back(cell & 0xFF);
}

int coordinate_from_values(const std::function<int()>& next) {
  int first = next();
  if (first != MOUSE_COORDINATE_ESCAPE) return first;
  int high = next();
  return high * 256 + next();
}

}  // namespace

void append_event_values(const InputEvent& event, std::vector<int>& values) {
  KeyCode key = event.key;
  int low = key & 0xFF;
  int flags = (key >> 8) & 0xFF;
  // A key one byte stands for goes as that byte.
  if (flags == 0 && low >= 0x20 && low != 0x7F) {
    values.push_back(low);
    return;
  }
  if (flags == (KEY_CTRL >> 8) && ((low >= 0x40 && low < 0x60) || low == '?')) {
    values.push_back(low ^ 0x40);
    return;
  }
  values.push_back(0);
  // Ctrl-Space goes as three zeros; read back, flags 0 and low byte 0 give group_key(0), which is
  // Ctrl-Space again.
  if (key == (KEY_CTRL | ' ')) {
    values.push_back(0);
    values.push_back(0);
    return;
  }
  values.push_back(flags);
  if (key & KEY_MOUSE) {
    append_coordinate(event.column, values);
    append_coordinate(event.row, values);
  }
  values.push_back(low);
}

InputEvent event_from_values(const std::function<int()>& next) {
  InputEvent event;
  int first = next();
  if (first != 0) {
    // A value beyond a byte is a whole key given back (by a search that
    // ends on it, say).
    event.key = group_key(first);
    return event;
  }
  int flags = next();
  if (flags & (KEY_MOUSE >> 8)) {
    event.column = coordinate_from_values(next);
    event.row = coordinate_from_values(next);
  }
  event.key = group_key(flags * 256 + next());
  return event;
}

}  // namespace bp
