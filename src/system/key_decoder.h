// Turns the bytes a terminal sends for keys and mouse reports into the
// editor's input byte groups: a character byte; 0 and the two bytes of a
// KeyCode for an extended key; 0, flags, column, row and a letter for a
// mouse event.
#pragma once

#include <deque>
#include <string>

namespace bp {

class KeyDecoder {
 public:
  // Decodes what it can; an incomplete sequence waits for more bytes.
  void feed(const unsigned char* bytes, size_t count, std::deque<unsigned char>& out);
  // True while an incomplete sequence waits: the caller waits a little for
  // the rest, then calls timeout().
  bool waiting() const { return !partial_.empty(); }
  // Nothing more came: a lone ESC is the key ESC, ESC and one byte are two
  // keys, anything longer is a broken sequence and is dropped.
  void timeout(std::deque<unsigned char>& out);

 private:
  // Tries to decode the sequence in partial_; false while it is incomplete.
  bool decode(std::deque<unsigned char>& out);

  std::string partial_;
};

// The KeyCode of the extended key group for a key with these modifiers.
int modified_key(int base, bool shift, bool alt, bool ctrl);

}  // namespace bp
