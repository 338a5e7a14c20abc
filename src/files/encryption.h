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

#include "input/command_function.h"
#include "input/file_records.h"

namespace bp {

struct Buffer;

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
