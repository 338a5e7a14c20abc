// Keys as text: the printed form of a KeyCode and its parse.
#include <string>

#include "input/key_text.h"

namespace bp {

// Prefixes are written in a fixed order (^X, A-, S-, MS, M-, FN), then the low byte, with a caret
// before it for KEY_CTRL. So KEY_META | KEY_CTRL | 'A' gives "M-^A", and a control space with no
// prefix prints as "^@".
std::string key_to_text(KeyCode key) {
  std::string text;
  if (key & KEY_CTLX) text += "^X";
  if (key & KEY_ALT) text += "A-";
  if (key & KEY_SHIFT) text += "S-";
  if (key & KEY_MOUSE) text += "MS";
  if (key & KEY_META) text += "M-";
  if (key & KEY_FN) text += "FN";
  char c = static_cast<char>(key & 0xFF);
  if (key & KEY_CTRL) {
    if (text.empty() && c == ' ') c = '@';
    text += '^';
  }
  text += c;
  return text;
}

KeyCode text_to_key(const std::string& text) {
  KeyCode flags = 0;
  size_t at = 0;
  auto starts = [&](const char* prefix) { return text.compare(at, 2, prefix) == 0; };
  // A lone "^X" is Ctrl+X, not the prefix, because the prefix needs a character after it.
  if (starts("^X") && text.size() > at + 2) {
    flags |= KEY_CTLX;
    at += 2;
  }
  if (starts("A-")) flags |= KEY_ALT, at += 2;
  if (starts("S-")) flags |= KEY_SHIFT, at += 2;
  if (starts("MS")) flags |= KEY_MOUSE, at += 2;
  if (starts("M-")) flags |= KEY_META, at += 2;
  if (starts("FN")) flags |= KEY_FN, at += 2;
  unsigned char c = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
  if (c == '^' && text.size() > at + 1) {
    flags |= KEY_CTRL;
    c = static_cast<unsigned char>(text[++at]);
    if (c == '@') c = ' ';
  }
  // A raw control byte becomes KEY_CTRL plus its letter, so 0x01 gives KEY_CTRL | 'A'.
  if (c < 0x20) {
    flags |= KEY_CTRL;
    c = static_cast<unsigned char>(c + 0x40);
  }
  // Prefixed letters are upper case, as the prefix keys make them.
  if (!(flags & (KEY_ALT | KEY_SHIFT | KEY_MOUSE | KEY_FN)) && (flags & (KEY_META | KEY_CTLX)) && c >= 'a' && c <= 'z')
    c = static_cast<unsigned char>(c - 0x20);
  return flags | c;
}

}  // namespace bp
