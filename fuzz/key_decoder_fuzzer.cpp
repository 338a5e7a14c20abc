// The key decoder on any bytes a terminal could send. Every byte ends in a
// key, in a sequence dropped whole, or in a prefix still pending; no key is
// invented: the events that come out are well formed, never more than the
// bytes that went in, and the same however the bytes are split into reads;
// so is the text of each paste, taken piece by piece after every read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "input/command_function.h"
#include "system/key_decoder.h"

namespace {

// Aborts on an event that is not well formed: no key is 0, only a mouse
// event has a place, and that is within the limits.
void check_events(const std::deque<bp::InputEvent>& out) {
  for (const bp::InputEvent& event : out) {
    if (event.key == 0) std::abort();
    bool mouse = event.key & bp::KEY_MOUSE;
    bool placed = event.column != 0 || event.row != 0;
    if (!mouse && placed) std::abort();
    if (event.column < 0 || event.row < 0 || event.column > bp::MOUSE_COORDINATE_LIMIT ||
        event.row > bp::MOUSE_COORDINATE_LIMIT)
      std::abort();
  }
}

struct Decoded {
  std::deque<bp::InputEvent> events;
  std::vector<std::string> pastes;  // the text of each paste key, in order
  bool operator==(const Decoded&) const = default;
};

// Takes what has come of the pastes given out as keys so far; counted
// holds how many events have been looked at for paste keys.
void take_pastes(bp::KeyDecoder& decoder, Decoded& decoded, size_t& counted, size_t& ended) {
  for (; counted < decoded.events.size(); ++counted)
    if (decoded.events[counted].key == bp::KEY_PASTE) decoded.pastes.emplace_back();
  std::string piece;
  while (ended < decoded.pastes.size()) {
    bp::KeyDecoder::PastePiece found = decoder.take_paste(piece);
    if (found == bp::KeyDecoder::PastePiece::more_to_come) return;
    if (found == bp::KeyDecoder::PastePiece::text) decoded.pastes[ended] += piece;
    else ++ended;
  }
  // No paste is left over once all given out have ended.
  if (decoder.take_paste(piece) != bp::KeyDecoder::PastePiece::done) std::abort();
}

Decoded decode(const uint8_t* data, size_t size, size_t split_every) {
  bp::KeyDecoder decoder;
  Decoded decoded;
  size_t counted = 0;
  size_t ended = 0;
  for (size_t start = 0; start < size; start += split_every) {
    decoder.feed(data + start, std::min(split_every, size - start), decoded.events);
    take_pastes(decoder, decoded, counted, ended);
  }
  if (decoder.waiting()) decoder.timeout(decoded.events);
  if (decoder.waiting()) std::abort();  // silence ends every sequence
  take_pastes(decoder, decoded, counted, ended);
  if (ended != decoded.pastes.size()) std::abort();  // and every paste
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is split into reads.
  size_t split = data[0] % 7 + 1;
  ++data;
  --size;
  Decoded decoded = decode(data, size, size ? size : 1);
  if (decode(data, size, split) != decoded) std::abort();
  if (decode(data, size, 1) != decoded) std::abort();
  const std::deque<bp::InputEvent>& whole = decoded.events;
  check_events(whole);
  // No byte gives more than one event (a mouse report takes at least six
  // bytes in and gives one).
  if (whole.size() > size) std::abort();
  bool escape = false;
  for (size_t i = 0; i < size; ++i) escape |= data[i] == 0x1B;
  if (!escape) {
    // Without ESC every byte is a key of its own, as it came.
    std::deque<bp::InputEvent> expected;
    for (size_t i = 0; i < size; ++i) expected.push_back({bp::byte_key(data[i]), 0, 0});
    if (whole != expected) std::abort();
  }
  return 0;
}
