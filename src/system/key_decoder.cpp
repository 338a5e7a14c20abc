#include "system/key_decoder.h"

#include <cstdlib>
#include <vector>

#include "core/status.h"

namespace bp {

namespace {

constexpr unsigned char ESC = 0x1B;

void put_key(std::deque<unsigned char>& out, int code) {
  out.push_back(0);
  out.push_back(static_cast<unsigned char>((code >> 8) & 0xFF));
  out.push_back(static_cast<unsigned char>(code & 0xFF));
}

void put_char(std::deque<unsigned char>& out, unsigned char c) {
  if (c == 0) {
    put_key(out, 0);  // Ctrl-Space: the group 0, 0, 0
  } else {
    out.push_back(c);
  }
}

// Grey cursor and editing keys by their xterm final letter or "~" number.
int letter_key(char final) {
  switch (final) {
    case 'A': return KEY_FN | 'b';  // Up
    case 'B': return KEY_FN | 'h';  // Down
    case 'C': return KEY_FN | 'f';  // Right
    case 'D': return KEY_FN | 'd';  // Left
    case 'E': return KEY_FN | 'e';  // centre of the keypad
    case 'F': return KEY_FN | 'g';  // End
    case 'H': return KEY_FN | 'a';  // Home
    case 'P': return KEY_FN | '1';
    case 'Q': return KEY_FN | '2';
    case 'R': return KEY_FN | '3';
    case 'S': return KEY_FN | '4';
    default: return 0;
  }
}

int tilde_key(int number) {
  switch (number) {
    case 1: case 7: return KEY_FN | 'a';  // Home
    case 2: return KEY_FN | 'j';          // Insert
    case 3: return KEY_FN | 'k';          // Delete
    case 4: case 8: return KEY_FN | 'g';  // End
    case 5: return KEY_FN | 'c';          // Page Up
    case 6: return KEY_FN | 'i';          // Page Down
    case 11: return KEY_FN | '1';
    case 12: return KEY_FN | '2';
    case 13: return KEY_FN | '3';
    case 14: return KEY_FN | '4';
    case 15: return KEY_FN | '5';
    case 17: return KEY_FN | '6';
    case 18: return KEY_FN | '7';
    case 19: return KEY_FN | '8';
    case 20: return KEY_FN | '9';
    case 21: return KEY_FN | '0';
    case 23: return KEY_FN | '-';
    case 24: return KEY_FN | '=';
    // The Linux console and rxvt send shifted F3-F10 as F13-F20.
    case 25: return KEY_SHIFT | KEY_FN | '3';
    case 26: return KEY_SHIFT | KEY_FN | '4';
    case 28: return KEY_SHIFT | KEY_FN | '5';
    case 29: return KEY_SHIFT | KEY_FN | '6';
    case 31: return KEY_SHIFT | KEY_FN | '7';
    case 32: return KEY_SHIFT | KEY_FN | '8';
    case 33: return KEY_SHIFT | KEY_FN | '9';
    case 34: return KEY_SHIFT | KEY_FN | '0';
    default: return 0;
  }
}

std::vector<int> parameters(const std::string& text) {
  std::vector<int> values;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      values.push_back(any ? value : -1);
      value = 0;
      any = false;
    }
  }
  values.push_back(any ? value : -1);
  return values;
}

// A character typed with modifiers reported separately (CSI u and
// modifyOtherKeys).
void put_modified_char(std::deque<unsigned char>& out, int code, int modifiers) {
  int bits = modifiers > 1 ? modifiers - 1 : 0;
  bool alt = bits & 2;
  bool ctrl = bits & 4;
  if (code < 0 || code > 0xFF) return;  // characters beyond one byte are not keys yet
  unsigned char c = static_cast<unsigned char>(code);
  if (ctrl && c >= 0x40 && c < 0x80) c &= 0x1F;
  else if (ctrl && c == ' ') c = 0;
  if (!alt) {
    put_char(out, c);
    return;
  }
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
  put_key(out, KEY_ALT | c);
}

void put_mouse(std::deque<unsigned char>& out, int button, int column, int row, bool release) {
  if (button & 64) return;  // the wheel: not an event the editor has
  int flags = 0x10;
  if (button & 4) flags |= 0x20;
  if (button & 16) flags |= 0x01;
  char letter;
  if (button & 32) {
    letter = 'm';
  } else {
    int which = button & 3;
    if (which == 3) return;  // a legacy release does not say which button
    letter = static_cast<char>('a' + (which == 2 ? 4 : which == 1 ? 2 : 0) + (release ? 1 : 0));
  }
  auto cell = [](int v) { return static_cast<unsigned char>(v < 1 ? 0 : v > 256 ? 255 : v - 1); };
  out.push_back(0);
  out.push_back(static_cast<unsigned char>(flags));
  out.push_back(cell(column));
  out.push_back(cell(row));
  out.push_back(static_cast<unsigned char>(letter));
}

}  // namespace

int modified_key(int base, bool shift, bool alt, bool ctrl) {
  int code = base;
  if (shift) code |= KEY_SHIFT;
  if (alt) code |= KEY_ALT;
  if (ctrl) code |= KEY_CTRL;
  return code;
}

void KeyDecoder::feed(const unsigned char* bytes, size_t count, std::deque<unsigned char>& out) {
  for (size_t i = 0; i < count; ++i) {
    unsigned char c = bytes[i];
    if (partial_.empty()) {
      if (c == ESC) partial_ += static_cast<char>(c);
      else put_char(out, c);
      continue;
    }
    partial_ += static_cast<char>(c);
    if (decode(out)) partial_.clear();
  }
}

void KeyDecoder::timeout(std::deque<unsigned char>& out) {
  if (partial_.size() == 1) {
    out.push_back(ESC);
  } else if (partial_.size() == 2) {
    out.push_back(ESC);
    put_char(out, static_cast<unsigned char>(partial_[1]));
  }
  partial_.clear();
}

bool KeyDecoder::decode(std::deque<unsigned char>& out) {
  const std::string& p = partial_;
  unsigned char second = static_cast<unsigned char>(p[1]);
  if (second != '[' && second != 'O') {
    // ESC and a key that starts no sequence: two keys, so Alt+x reaches M-X.
    if (second == ESC) {
      out.push_back(ESC);
      partial_ = std::string(1, static_cast<char>(ESC));
      return false;
    }
    out.push_back(ESC);
    put_char(out, second);
    return true;
  }
  if (p.size() == 2) return false;
  unsigned char last = static_cast<unsigned char>(p.back());
  if (second == 'O') {
    // SS3: ESC O, optional modifier digits, a final letter.
    if (last >= '0' && last <= '9' && p.size() < 6) return false;
    int modifiers = p.size() > 3 ? std::atoi(p.substr(2, p.size() - 3).c_str()) : 1;
    int bits = modifiers > 1 ? modifiers - 1 : 0;
    if (last >= 'a' && last <= 'd') {
      // rxvt sends Ctrl with the arrows as ESC O a-d.
      int base = letter_key(static_cast<char>(last - 'a' + 'A'));
      put_key(out, base | KEY_CTRL);
    } else if (int base = letter_key(static_cast<char>(last))) {
      put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
    }
    return true;  // anything else is dropped whole
  }
  // CSI. The legacy mouse report carries three raw bytes after ESC [ M.
  if (p.size() >= 3 && p[2] == 'M') {
    if (p.size() < 6) return false;
    put_mouse(out, static_cast<unsigned char>(p[3]) - 32, static_cast<unsigned char>(p[4]) - 32,
              static_cast<unsigned char>(p[5]) - 32, false);
    return true;
  }
  // The Linux console's F1-F5: ESC [ [ A-E.
  if (p.size() >= 3 && p[2] == '[') {
    if (p.size() < 4) return false;
    if (last >= 'A' && last <= 'E') put_key(out, KEY_FN | static_cast<unsigned char>('1' + last - 'A'));
    return true;
  }
  bool is_final = (last >= 0x40 && last <= 0x7E) || last == '$' || last == '^' || last == '@';
  // "$", "^" and "@" end rxvt's modified "~" keys but "@" is also a final byte.
  if (!is_final) {
    if (last < 0x20 || last > 0x7E || p.size() > 32) return true;  // broken: dropped
    return false;
  }
  std::string body = p.substr(2, p.size() - 3);
  if (!body.empty() && body[0] == '<') {
    // SGR mouse: ESC [ < button ; column ; row M (press or move) or m (release).
    std::vector<int> v = parameters(body.substr(1));
    if (v.size() == 3 && (last == 'M' || last == 'm')) put_mouse(out, v[0], v[1], v[2], last == 'm');
    return true;
  }
  if (!body.empty() && (body[0] == '?' || body[0] == '>')) return true;  // reports, not keys
  std::vector<int> v = parameters(body);
  int modifiers = v.size() > 1 && v[1] > 0 ? v[1] : 1;
  int bits = modifiers - 1;
  switch (last) {
    case '~': {
      if (v[0] == 27 && v.size() >= 3) {  // modifyOtherKeys: CSI 27 ; modifiers ; code ~
        put_modified_char(out, v[2], v[1]);
        return true;
      }
      if (v[0] == 200 || v[0] == 201) return true;  // paste brackets
      if (int base = tilde_key(v[0])) put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
      return true;
    }
    case '$': case '^': case '@': {  // rxvt: Shift, Ctrl, Ctrl+Shift
      if (int base = tilde_key(v[0]))
        put_key(out, modified_key(base, last != '^', false, last != '$'));
      return true;
    }
    case 'u':
      put_modified_char(out, v[0], modifiers);
      return true;
    case 'Z':
      put_key(out, KEY_SHIFT | KEY_CTRL | 'I');
      return true;
    case 'a': case 'b': case 'c': case 'd':  // rxvt's Shift with the arrows
      put_key(out, letter_key(static_cast<char>(last - 'a' + 'A')) | KEY_SHIFT);
      return true;
    default:
      if (int base = letter_key(static_cast<char>(last)))
        put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
      return true;  // unknown finals (focus reports among them) are dropped whole
  }
}

}  // namespace bp
