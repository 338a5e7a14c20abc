// Turns the bytes a terminal sends for keys and mouse reports into the
// editor's input byte groups: a character byte; 0 and the two bytes of a
// KeyCode for an extended key; 0, flags, column, row and a letter for a
// mouse event.
#pragma once

#include <deque>
#include <map>
#include <string>

namespace bp {

// A mouse event is the group 0, flags (0x10 set), column, row, letter. A
// coordinate below MOUSE_COORDINATE_ESCAPE is one byte; a larger one is that
// byte and then the value in two bytes, high first, up to the limit.
constexpr int MOUSE_COORDINATE_ESCAPE = 255;
constexpr int MOUSE_COORDINATE_LIMIT = 65535;
// The bytes of a coordinate that begins with the byte first: 1 or 3.
inline int mouse_coordinate_length(unsigned char first) { return first == MOUSE_COORDINATE_ESCAPE ? 3 : 1; }

class KeyDecoder {
 public:
  // Decodes what it can; an incomplete sequence waits for more bytes.
  void feed(const unsigned char* bytes, size_t count, std::deque<unsigned char>& out);
  // True while an incomplete sequence waits: the caller waits wait_ms() for
  // the rest, then calls timeout().
  bool waiting() const { return state_ != State::ground; }
  // How long the rest of a sequence may take: a key's sequence comes in one
  // burst; a string the terminal sends (a title, a colour report) may be
  // long, and only a longer silence means it was cut off.
  // A paste waits as long: its end marker may have been lost.
  int wait_ms() const {
    return state_ == State::string || state_ == State::string_escape || state_ == State::paste ? 1000 : 50;
  }
  // Nothing more came: a lone ESC is the key ESC, ESC and one byte are two
  // keys, anything longer is a broken sequence and is dropped; a paste
  // whose end marker never came ends with what it has.
  void timeout(std::deque<unsigned char>& out);
  // The text of the oldest paste whose key group (see KEY_PASTE) has been
  // given out and not yet taken; false when there is none.
  bool take_paste(std::string& text);
  // A key the terminal's description names: its sequence (ESC and more)
  // gives the key wherever the sequences known here give none.
  void add_key(const std::string& sequence, int code) { described_keys_[sequence] = code; }

 private:
  // ESC seen; a CSI (ESC [) or SS3 (ESC O) gathering its parameters; the
  // three raw bytes of a legacy mouse report; the Linux console's ESC [ [
  // keys; a control string (OSC, DCS, APC, PM, SOS) running to ST or BEL,
  // and ESC inside one; bracketed paste text, running to ESC [ 2 0 1 ~.
  enum class State { ground, escape, csi, ss3, legacy_mouse, console_key, string, string_escape, paste };

  void take(unsigned char c, std::deque<unsigned char>& out);
  void end_paste(std::deque<unsigned char>& out);
  void finish_csi(unsigned char final, std::deque<unsigned char>& out);
  void finish_ss3(unsigned char final, std::deque<unsigned char>& out);
  // The described key ESC, partial_ and last make, if there is one.
  bool put_described_key(unsigned char last, std::deque<unsigned char>& out) const;

  State state_ = State::ground;
  std::string partial_;  // the sequence so far, from its introducer on
  std::map<std::string, int> described_keys_;
  std::string paste_;                // the paste being read
  size_t paste_marker_ = 0;          // bytes of the end marker at the end of paste_
  std::deque<std::string> pastes_;   // pastes given out as keys, not yet taken
};

// The KeyCode of the extended key group for a key with these modifiers.
int modified_key(int base, bool shift, bool alt, bool ctrl);

}  // namespace bp
