#include "files/encryption.h"

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "system/os.h"

namespace bp {

void Cipher::reset(uint16_t start) {
  accumulator = start;
  counter = start;
}

void Cipher::apply(unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    unsigned c = bytes[i];
    if (c < 32 || c > 126) continue;
    // Fold bits 29 and 30 into the bottom, clearing the top three.
    accumulator = (accumulator & 0x1FFFFFFFu) ^ ((accumulator >> 29) & 3u);
    int r = static_cast<int>(accumulator % 95) - static_cast<int>(c - 32);
    if (r < 0) r += 95;
    unsigned replaced = static_cast<unsigned>(r) + 32;
    if (++counter == CRYPT_COUNTER_LIMIT) counter = 0;
    accumulator = 2 * accumulator + (c ^ replaced) + counter;  // modulo 2^32
    bytes[i] = static_cast<unsigned char>(replaced);
  }
}

std::string stored_key_form(const std::string& typed) {
  std::string stored = typed;
  Cipher cipher;
  cipher.reset(CRYPT_START);
  cipher.apply(stored);
  return stored;
}

void store_key(Editor& ed, const std::string& typed) {
  Buffer& buffer = *ed.current_buffer;
  wipe(buffer.crypt_key);
  buffer.crypt_key = stored_key_form(typed);
}

bool start_cipher(Editor& ed, const Buffer& buffer) {
  FileIO& io = ed.file_io;
  io.crypt_active = false;
  if (!(buffer.modes & MODE_CRYPT)) return true;
  if (buffer.crypt_key.empty()) return false;
  io.crypt_active = true;
  // Deciphering the stored form walks the cipher through the same states
  // as enciphering the typed key did: it ends where every file of this
  // key starts.
  std::string key = buffer.crypt_key;
  io.cipher.reset(CRYPT_START);
  io.cipher.apply(key);
  wipe(key);
  return true;
}

Status set_up_key(Editor& ed) {
  Buffer& buffer = *ed.current_buffer;
  if (!start_cipher(ed, buffer)) {
    Status status = set_encryption_key(ed, false, 0);
    if (status != TRUE) return status;
    start_cipher(ed, buffer);
  }
  return TRUE;
}

Status set_encryption_key(Editor& ed, bool, int) {
  // The key is never shown as it is typed.
  bool disinp = ed.message.disinp;
  ed.message.disinp = false;
  std::string typed;
  Status status = prompt_reply(ed, "Encryption String: ", typed, static_cast<int>(CRYPT_KEY_LIMIT) + 1);
  ed.message.disinp = disinp;
  if (status != TRUE) {
    wipe(typed);
    return status;
  }
  store_key(ed, typed);
  wipe(typed);
  message_write(ed, " ");
  return TRUE;
}

}  // namespace bp
