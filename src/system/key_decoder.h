// Turns the bytes a terminal sends for keys and mouse reports into the
// editor's input events, once: the layers above read whole keys.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "system/input_event.h"

namespace bp {

class KeyDecoder {
 public:
  // Decodes what it can; an incomplete sequence waits for more bytes.
  void feed(const unsigned char* bytes, size_t count, std::deque<InputEvent>& out);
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
  void timeout(std::deque<InputEvent>& out);
  // What take_paste found of the oldest paste given out as KEY_PASTE.
  enum class PastePiece { text, more_to_come, done };
  // Moves what has come of that paste into piece, once there is at least
  // `least` bytes of it or it has ended: text. A paste that has ended and
  // been taken whole is forgotten: done (also when there is none). Else
  // nothing moves: more_to_come, and the caller reads on. A paste is thus
  // handed on as it arrives, never held whole; the storage of the piece
  // given in is kept for the next piece.
  PastePiece take_paste(std::string& piece, size_t least = 1);
  // A console's next piece of that paste: 64 KB, or what has come when
  // the terminal pauses, so that a long paste is neither held whole nor
  // cut fine. read_more(false) decodes what the terminal has sent already;
  // read_more(true) waits for more as long as a paste may pause, and calls
  // timeout() when nothing came; each gives the bytes it read. False, with
  // piece empty, once all of the paste has been taken.
  bool read_paste(std::string& piece, const std::function<size_t(bool wait)>& read_more);
  // A key the terminal's description names: its sequence (ESC and more)
  // gives the key wherever the sequences known here give none.
  void add_key(const std::string& sequence, int code) { described_keys_[sequence] = code; }

 private:
  // ESC seen; a CSI (ESC [) or SS3 (ESC O) gathering its parameters; the
  // three raw bytes of a legacy mouse report; the Linux console's ESC [ [
  // keys; a control string (OSC, DCS, APC, PM, SOS) running to ST or BEL,
  // and ESC inside one; bracketed paste text, running to ESC [ 2 0 1 ~.
  enum class State { ground, escape, csi, ss3, legacy_mouse, console_key, string, string_escape, paste };

  // A paste given out as KEY_PASTE: its text not yet taken, and whether
  // its end has come.
  struct Paste {
    std::string text;
    bool ended = false;
  };

  void take(unsigned char c, std::deque<InputEvent>& out);
  void end_paste();
  void finish_csi(unsigned char final, std::deque<InputEvent>& out);
  void finish_ss3(unsigned char final, std::deque<InputEvent>& out);
  // The described key ESC, partial_ and last make, if there is one.
  bool put_described_key(unsigned char last, std::deque<InputEvent>& out) const;

  State state_ = State::ground;
  std::string partial_;  // the sequence so far, from its introducer on
  std::map<std::string, int> described_keys_;
  // Pastes given out as keys and not yet taken whole, the oldest first;
  // while the state is paste, the newest is still arriving.
  std::deque<Paste> pastes_;
  size_t paste_marker_ = 0;  // bytes of the end marker at the end of the arriving text
};

// The KeyCode of an extended key with these modifiers.
int modified_key(int base, bool shift, bool alt, bool ctrl);

}  // namespace bp
