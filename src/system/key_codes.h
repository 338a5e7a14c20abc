// Key codes: what the key decoder makes of the terminal's bytes and every
// layer above reads.
#pragma once

namespace bp {

// A key: low byte a character, high bits the flags below.
using KeyCode = int;
constexpr KeyCode KEY_CTRL = 0x0100;
constexpr KeyCode KEY_META = 0x0200;
constexpr KeyCode KEY_CTLX = 0x0400;
constexpr KeyCode KEY_FN = 0x0800;
constexpr KeyCode KEY_MOUSE = 0x1000;
constexpr KeyCode KEY_SHIFT = 0x2000;
constexpr KeyCode KEY_ALT = 0x4000;
// Text the terminal marked as pasted: a key of its own whose text comes
// beside it (the group 0, PASTE_GROUP_FLAGS, 'p'); it is data, never a command.
constexpr int PASTE_GROUP_FLAGS = 0x80;
constexpr KeyCode KEY_PASTE = PASTE_GROUP_FLAGS * 256 + 'p';

constexpr KeyCode ctrl_key(char c) { return KEY_CTRL | static_cast<unsigned char>(c); }

}  // namespace bp
