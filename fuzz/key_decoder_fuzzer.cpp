// The key decoder on any bytes a terminal could send. Every byte ends in a
// key, in a sequence dropped whole, or in a prefix still pending; no key is
// invented: the groups that come out are well formed, never more than the
// bytes that went in, and the same however the bytes are split into reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "input/command_function.h"
#include "system/key_decoder.h"

namespace {

// The number of keys and mouse events in the decoder's output; aborts on a
// group cut short.
size_t count_events(const std::deque<unsigned char>& out) {
  size_t events = 0;
  size_t i = 0;
  while (i < out.size()) {
    if (out[i] != 0) {
      ++i;
    } else {
      if (i + 2 >= out.size()) std::abort();
      bool mouse = out[i + 1] & (bp::KEY_MOUSE >> 8);
      if (!mouse) {
        i += 3;
      } else {
        // 0, flags, column, row, letter; a coordinate of 255 or more takes three bytes.
        i += 2;
        for (int coordinate = 0; coordinate < 2; ++coordinate) {
          if (i >= out.size()) std::abort();
          i += static_cast<size_t>(bp::mouse_coordinate_length(out[i]));
        }
        i += 1;
      }
      if (i > out.size()) std::abort();
    }
    ++events;
  }
  return events;
}

std::deque<unsigned char> decode(const uint8_t* data, size_t size, size_t split_every) {
  bp::KeyDecoder decoder;
  std::deque<unsigned char> out;
  for (size_t start = 0; start < size; start += split_every)
    decoder.feed(data + start, std::min(split_every, size - start), out);
  if (decoder.waiting()) decoder.timeout(out);
  if (decoder.waiting()) std::abort();  // silence ends every sequence
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is split into reads.
  size_t split = data[0] % 7 + 1;
  ++data;
  --size;
  std::deque<unsigned char> whole = decode(data, size, size ? size : 1);
  if (decode(data, size, split) != whole) std::abort();
  if (decode(data, size, 1) != whole) std::abort();
  size_t events = count_events(whole);
  // A NUL is Ctrl-Space, one key of three bytes; nothing else grows (a mouse
  // report takes at least six bytes in and gives one event).
  if (events > size) std::abort();
  bool escape = false;
  for (size_t i = 0; i < size; ++i) escape |= data[i] == 0x1B;
  if (!escape) {
    // Without ESC every byte is a key of its own, as it came.
    std::deque<unsigned char> expected;
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0) expected.insert(expected.end(), {0, 0, 0});
      else expected.push_back(data[i]);
    }
    if (whole != expected) std::abort();
  }
  return 0;
}
