/*
 * Shared refusals: each shows a notice and returns FALSE, and the view-mode and restricted ones
 * also beep if a beep hook is set.
 */
#include "text/refusals.h"

#include "text/notices.h"
#include "text/text_state.h"

namespace bp {

bool in_view_mode(const TextState& ed) { return (ed.current_buffer->modes & MODE_VIEW) != 0; }

Status refuse_in_view_mode(TextState& ed) {
  if (ed.beep) ed.beep();
  notice(ed, "[Key illegal in VIEW mode]");
  return FALSE;
}

Status refuse_restricted(TextState& ed) {
  if (ed.beep) ed.beep();
  notice(ed, "[That command is RESTRICTED]");
  return FALSE;
}

Status report_out_of_memory(TextState& ed) {
  // The doubled percent sign shows as one, giving "%Out of memory".
  notice_forced(ed, "%%Out of memory");
  return FALSE;
}

}  // namespace bp
