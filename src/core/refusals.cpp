/*
 * Shared refusals beep, write their message and return FALSE; request_exit only records the wish
 * to exit and its status, returning TRUE.
 */
#include "core/refusals.h"

#include "core/editor.h"
#include "display/message_line.h"

namespace bp {

int refuse_in_view_mode(Editor& ed) {
  ed.term.beep();
  message_write(ed, "[Key illegal in VIEW mode]");
  return FALSE;
}

int refuse_restricted(Editor& ed) {
  ed.term.beep();
  message_write(ed, "[That command is RESTRICTED]");
  return FALSE;
}

int request_exit(Editor& ed, int status) {
  ed.exit_requested = true;
  ed.exit_status = status;
  return TRUE;
}

}  // namespace bp
