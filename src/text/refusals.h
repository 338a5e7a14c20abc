// The two common refusals, and the request to leave.
#pragma once

#include <new>

#include "core/status.h"

namespace bp {

// True when the current buffer is in VIEW mode.
bool in_view_mode(const Editor& ed);
// Beeps, says "[Key illegal in VIEW mode]", FALSE.
Status refuse_in_view_mode(Editor& ed);
// Beeps, says "[That command is RESTRICTED]", FALSE.
Status refuse_restricted(Editor& ed);
// Beeps, says "[Aborted]", ABORT.
Status report_abort(Editor& ed);
// Says "%Out of memory" (even with $discmd FALSE), FALSE.
Status report_out_of_memory(Editor& ed);
// Runs work (a command, a command line): running out of memory in it
// becomes "%Out of memory" and FALSE instead of ending the editor with
// every unsaved text lost.
template <typename Work>
Status within_memory(Editor& ed, Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return report_out_of_memory(ed);
  }
}
// The command loop ends before it reads another key.
Status request_exit(Editor& ed, int status);

}  // namespace bp
