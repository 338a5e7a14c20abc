#include "text/refusals.h"

#include "core/editor.h"
#include "text/notices.h"

namespace bp {

bool in_view_mode(const Editor& ed) { return (ed.current_buffer->modes & MODE_VIEW) != 0; }

Status refuse_in_view_mode(Editor& ed) {
  ed.term.beep();
  notice(ed, "[Key illegal in VIEW mode]");
  return FALSE;
}

Status refuse_restricted(Editor& ed) {
  ed.term.beep();
  notice(ed, "[That command is RESTRICTED]");
  return FALSE;
}

Status report_abort(Editor& ed) {
  ed.keys.macro_mode = KeyboardMacroMode::stop;  // a recording keeps what it has
  ed.term.beep();
  notice(ed, "[Aborted]");
  return ABORT;
}

Status report_out_of_memory(Editor& ed) {
  notice_forced(ed, "%%Out of memory");
  return FALSE;
}

Status request_exit(Editor& ed, int status) {
  ed.exit_requested = true;
  ed.exit_status = status;
  return TRUE;
}

}  // namespace bp
