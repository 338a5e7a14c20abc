#include "system/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/key_codes.h"

namespace bp {

namespace {

constexpr unsigned char ESC = 0x1B;
// What ends a bracketed paste.
constexpr char paste_end[] = "\x1b[201~";

void put_key(std::deque<InputEvent>& out, int code) { out.push_back({group_key(code & 0xFFFF), 0, 0}); }

void put_char(std::deque<InputEvent>& out, unsigned char c) { out.push_back({byte_key(c), 0, 0}); }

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
    case 1:
    case 7: return KEY_FN | 'a';  // Home
    case 2: return KEY_FN | 'j';  // Insert
    case 3: return KEY_FN | 'k';  // Delete
    case 4:
    case 8: return KEY_FN | 'g';  // End
    case 5: return KEY_FN | 'c';  // Page Up
    case 6: return KEY_FN | 'i';  // Page Down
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
void put_modified_char(std::deque<InputEvent>& out, int code, int modifiers) {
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

void put_mouse(std::deque<InputEvent>& out, int button, int column, int row, bool release) {
  if ((button & 64) && release) return;  // a wheel notch is one event
  int flags = 0x10;
  if (button & 4) flags |= 0x20;
  if (button & 16) flags |= 0x01;
  char letter;
  if (button & 64) {
    if ((button & 3) > 1) return;       // sideways wheels
    letter = (button & 1) ? 'x' : 'w';  // the wheel turned down, up
  } else if (button & 32) {
    letter = 'm';
  } else {
    int which = button & 3;
    if (which == 3) return;  // a legacy release does not say which button
    letter = static_cast<char>('a' + (which == 2 ? 4 : which == 1 ? 2 : 0) + (release ? 1 : 0));
  }
  // Coordinates go whole, however wide the terminal.
  auto cell = [](int v) { return v < 1 ? 0 : std::min(v - 1, MOUSE_COORDINATE_LIMIT); };
  out.push_back({group_key(flags * 256 + letter), cell(column), cell(row)});
}

}  // namespace

int modified_key(int base, bool shift, bool alt, bool ctrl) {
  int code = base;
  if (shift) code |= KEY_SHIFT;
  if (alt) code |= KEY_ALT;
  if (ctrl) code |= KEY_CTRL;
  return code;
}

void KeyDecoder::feed(const unsigned char* bytes, size_t count, std::deque<InputEvent>& out) {
  size_t i = 0;
  while (i < count) {
    if (state_ != State::paste || paste_marker_ > 0) {
      take(bytes[i++], out);
      continue;
    }
    // A long paste is taken a run at a time, up to the next ESC, which may
    // start its end marker.
    const unsigned char* start = bytes + i;
    const void* found = std::memchr(start, ESC, count - i);
    size_t run = found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - start) : count - i;
    pastes_.back().text.append(reinterpret_cast<const char*>(start), run);
    i += run;
    if (i < count) take(bytes[i++], out);  // the ESC
  }
}

KeyDecoder::PastePiece KeyDecoder::take_paste(std::string& piece, size_t least) {
  piece.clear();
  if (pastes_.empty()) return PastePiece::done;
  Paste& paste = pastes_.front();
  // The bytes that may begin the end marker stay until they are known.
  bool arriving = state_ == State::paste && pastes_.size() == 1;
  size_t held = arriving ? paste_marker_ : 0;
  size_t ready = paste.text.size() - held;
  if (ready > 0 && (ready >= least || paste.ended)) {
    piece.swap(paste.text);
    paste.text.assign(piece, ready, held);
    piece.resize(ready);
    return PastePiece::text;
  }
  if (!paste.ended) return PastePiece::more_to_come;
  pastes_.pop_front();
  return PastePiece::done;
}

bool KeyDecoder::read_paste(std::string& piece, const std::function<size_t(bool wait)>& read_more) {
  constexpr size_t piece_size = 64 * 1024;
  size_t least = piece_size;
  while (true) {
    PastePiece found = take_paste(piece, least);
    if (found != PastePiece::more_to_come) return found == PastePiece::text;
    if (least > 1) {
      if (read_more(false) == 0) least = 1;
      continue;
    }
    read_more(true);
    least = piece_size;
  }
}

void KeyDecoder::end_paste() {
  state_ = State::ground;
  pastes_.back().ended = true;
  paste_marker_ = 0;
}

void KeyDecoder::take(unsigned char c, std::deque<InputEvent>& out) {
  switch (state_) {
    case State::ground:
      if (c == ESC) {
        state_ = State::escape;
        partial_.clear();
      } else {
        put_char(out, c);
      }
      return;
    case State::escape:
      if (c == '[') {
        state_ = State::csi;
      } else if (c == 'O') {
        state_ = State::ss3;
      } else if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
        state_ = State::string;  // OSC, DCS, APC, PM, SOS: never keys
      } else if (c == ESC) {
        put_char(out, ESC);  // ESC ESC: the first is a key of its own
        return;
      } else {
        partial_.clear();
        if (put_described_key(c, out)) {
          state_ = State::ground;
          return;
        }
        // ESC and a key that starts no sequence: two keys, so Alt+x reaches M-X.
        put_char(out, ESC);
        put_char(out, c);
        state_ = State::ground;
        return;
      }
      partial_.assign(1, static_cast<char>(c));
      return;
    case State::csi:
      if (partial_.size() == 1 && c == 'M') {
        state_ = State::legacy_mouse;  // three raw bytes follow
        partial_ += static_cast<char>(c);
        return;
      }
      if (partial_.size() == 1 && c == '[') {
        state_ = State::console_key;
        partial_ += static_cast<char>(c);
        return;
      }
      // "$", "^" and "@" end rxvt's modified "~" keys ("@" is a final byte anyway).
      if ((c >= 0x40 && c <= 0x7E) || c == '$') {
        state_ = State::ground;
        size_t before = out.size();
        finish_csi(c, out);
        if (out.size() == before && state_ == State::ground) put_described_key(c, out);
      } else if (c < 0x20 || c > 0x7E) {
        state_ = State::ground;  // broken: dropped whole, however long
      } else if (partial_.size() < 256) {
        partial_ += static_cast<char>(c);  // parameters beyond any key's are not kept
      }
      return;
    case State::ss3:
      if ((c >= '0' && c <= '9') || c == ';') {
        if (partial_.size() < 32) partial_ += static_cast<char>(c);
        return;
      }
      state_ = State::ground;
      if (c >= 0x40 && c <= 0x7E) {  // anything else is dropped whole
        size_t before = out.size();
        finish_ss3(c, out);
        if (out.size() == before) put_described_key(c, out);
      }
      return;
    case State::legacy_mouse:
      partial_ += static_cast<char>(c);
      if (partial_.size() == 5) {
        state_ = State::ground;
        put_mouse(out, static_cast<unsigned char>(partial_[2]) - 32, static_cast<unsigned char>(partial_[3]) - 32,
                  static_cast<unsigned char>(partial_[4]) - 32, false);
      }
      return;
    case State::console_key:
      // The Linux console's F1-F5: ESC [ [ A-E.
      state_ = State::ground;
      if (c >= 'A' && c <= 'E') put_key(out, KEY_FN | static_cast<unsigned char>('1' + c - 'A'));
      else put_described_key(c, out);
      return;
    case State::paste: {
      std::string& text = pastes_.back().text;
      text.push_back(static_cast<char>(c));
      if (c == static_cast<unsigned char>(paste_end[paste_marker_])) ++paste_marker_;
      else paste_marker_ = c == ESC ? 1 : 0;
      if (paste_marker_ == sizeof paste_end - 1) {
        text.resize(text.size() - paste_marker_);
        end_paste();
      }
      return;
    }
    case State::string:
      // A BEL that ends a string is part of it, not the abort key.
      if (c == 0x07) state_ = State::ground;
      else if (c == ESC) state_ = State::string_escape;
      return;
    case State::string_escape:
      if (c == '\\') {
        state_ = State::ground;  // ST
      } else {
        // ESC without "\" cuts the string off and starts a sequence of its own.
        state_ = State::escape;
        take(c, out);
      }
      return;
  }
}

void KeyDecoder::timeout(std::deque<InputEvent>& out) {
  if (state_ == State::paste) {
    end_paste();  // what came of a marker's beginning is text too
    return;
  }
  if (state_ == State::escape) {
    put_char(out, ESC);
  } else if ((state_ == State::csi || state_ == State::ss3) && partial_.size() == 1) {
    put_char(out, ESC);  // ESC [ or ESC O typed as two keys
    put_char(out, static_cast<unsigned char>(partial_[0]));
  }
  state_ = State::ground;
  partial_.clear();
}

bool KeyDecoder::put_described_key(unsigned char last, std::deque<InputEvent>& out) const {
  if (described_keys_.empty()) return false;
  std::string sequence(1, static_cast<char>(ESC));
  sequence += partial_;
  sequence += static_cast<char>(last);
  auto found = described_keys_.find(sequence);
  if (found == described_keys_.end()) return false;
  put_key(out, found->second);
  return true;
}

void KeyDecoder::finish_ss3(unsigned char last, std::deque<InputEvent>& out) {
  // ESC O, optional parameters (a modifier, or 1 ; modifier), a final letter.
  std::vector<int> v = parameters(partial_.substr(1));
  int modifiers = v.back() > 1 ? v.back() : 1;
  int bits = modifiers - 1;
  if (last >= 'a' && last <= 'd') {
    // rxvt sends Ctrl with the arrows as ESC O a-d.
    put_key(out, letter_key(static_cast<char>(last - 'a' + 'A')) | KEY_CTRL);
  } else if (int base = letter_key(static_cast<char>(last))) {
    put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
  }
}

void KeyDecoder::finish_csi(unsigned char last, std::deque<InputEvent>& out) {
  std::string body = partial_.substr(1);
  if (!body.empty() && body[0] == '<') {
    // SGR mouse: ESC [ < button ; column ; row M (press or move) or m (release).
    std::vector<int> v = parameters(body.substr(1));
    if (v.size() == 3 && (last == 'M' || last == 'm')) put_mouse(out, v[0], v[1], v[2], last == 'm');
    return;
  }
  if (!body.empty() && (body[0] == '?' || body[0] == '>')) return;  // reports, not keys
  std::vector<int> v = parameters(body);
  int modifiers = v.size() > 1 && v[1] > 0 ? v[1] : 1;
  int bits = modifiers - 1;
  switch (last) {
    case '~': {
      if (v[0] == 27 && v.size() >= 3) {  // modifyOtherKeys: CSI 27 ; modifiers ; code ~
        put_modified_char(out, v[2], v[1]);
        return;
      }
      if (v[0] == 200 && v.size() == 1) {
        // Pasted text follows, data up to the end marker: its key goes out
        // now, and its text is taken as it comes.
        state_ = State::paste;
        pastes_.emplace_back();
        paste_marker_ = 0;
        put_key(out, KEY_PASTE);
        return;
      }
      if (v[0] == 200 || v[0] == 201) return;  // an end marker without a start
      if (int base = tilde_key(v[0])) put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
      return;
    }
    case '$':
    case '^':
    case '@': {  // rxvt: Shift, Ctrl, Ctrl+Shift
      if (int base = tilde_key(v[0])) put_key(out, modified_key(base, last != '^', false, last != '$'));
      return;
    }
    case 'u': put_modified_char(out, v[0], modifiers); return;
    case 'R':
      // A cursor position report that came after the editor stopped
      // waiting for it: a key sends row 1 (F3 with modifiers).
      if (v[0] > 1) return;
      if (int base = letter_key('R')) put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
      return;
    case 'Z': put_key(out, KEY_SHIFT | KEY_CTRL | 'I'); return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt's Shift with the arrows
      put_key(out, letter_key(static_cast<char>(last - 'a' + 'A')) | KEY_SHIFT);
      return;
    default:
      if (int base = letter_key(static_cast<char>(last)))
        put_key(out, modified_key(base, bits & 1, bits & 2, bits & 4));
      return;  // unknown finals (focus reports among them) are dropped whole
  }
}

}  // namespace bp
