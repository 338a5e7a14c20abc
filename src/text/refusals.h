// The common refusals.
#pragma once

#include <new>

#include "text/status.h"

namespace bp {

struct TextState;

// True when the current buffer is in VIEW mode.
bool in_view_mode(const TextState& ed);
// Beeps, says "[Key illegal in VIEW mode]", FALSE.
Status refuse_in_view_mode(TextState& ed);
// Beeps, says "[That command is RESTRICTED]", FALSE.
Status refuse_restricted(TextState& ed);
// Says "%Out of memory" (even with $discmd FALSE), FALSE.
Status report_out_of_memory(TextState& ed);
// Runs work (a command, a command line): running out of memory in it
// becomes "%Out of memory" and FALSE instead of ending the editor with
// every unsaved text lost.
template <typename Work>
Status within_memory(TextState& ed, Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return report_out_of_memory(ed);
  }
}

}  // namespace bp
