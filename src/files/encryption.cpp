#include "files/encryption.h"

#include "core/editor.h"

namespace bp {

// Files pass through unchanged until the cipher is built: CRYPT buffers are
// read and written as plain text meanwhile.
int set_up_key(Editor& ed) {
  ed.file_io.crypt_active = false;
  return TRUE;
}

}  // namespace bp
