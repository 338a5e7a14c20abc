// The two common refusals, and the request to leave.
#pragma once

#include "core/status.h"

namespace bp {

// True when the current buffer is in VIEW mode.
bool in_view_mode(const Editor& ed);
// Beeps, says "[Key illegal in VIEW mode]", FALSE.
int refuse_in_view_mode(Editor& ed);
// Beeps, says "[That command is RESTRICTED]", FALSE.
int refuse_restricted(Editor& ed);
// Beeps, says "[Aborted]", ABORT.
int report_abort(Editor& ed);
// The command loop ends before it reads another key.
int request_exit(Editor& ed, int status);

}  // namespace bp
