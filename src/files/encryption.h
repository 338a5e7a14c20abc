// Encryption of files with the user's key.
//
// The cipher is a file format: a stream cipher over the printable bytes 32
// to 126 that keeps every other byte, so an enciphered file is a text file
// with the same lines. One routine enciphers and deciphers. It keeps casual
// readers out and nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/status.h"

namespace bp {

struct Buffer;

// The starting state of every file's cipher, and where the counter wraps.
// Changing either makes every file written before unreadable.
constexpr uint16_t CRYPT_START = 0x2F4D;
constexpr uint16_t CRYPT_COUNTER_LIMIT = 0x7A69;
// The longest key, in characters.
constexpr size_t CRYPT_KEY_LIMIT = 127;

struct Cipher {
  uint32_t accumulator = 0;
  uint16_t counter = 0;

  void reset(uint16_t start);
  // Runs the cipher over the bytes in place, in order.
  void apply(unsigned char* bytes, size_t count);
  void apply(std::string& text) { apply(reinterpret_cast<unsigned char*>(text.data()), text.size()); }
};

// The form a typed key is kept in: the key run through the cipher from the
// start. It has the key's length.
std::string stored_key_form(const std::string& typed);
// Gives the current buffer a key, kept in its stored form.
void store_key(Editor& ed, const std::string& typed);
// Sets the cipher up for a transfer of the buffer's text: on, from its
// key's starting state, for a CRYPT buffer; off for any other. False, with
// the cipher off, for a CRYPT buffer that has no key.
bool start_cipher(Editor& ed, const Buffer& buffer);
// Prepares the cipher for the next file transfer of the current buffer:
// asks for a key when a CRYPT buffer has none.
Status set_up_key(Editor& ed);

Status set_encryption_key(Editor& ed, bool f, int n);

}  // namespace bp
