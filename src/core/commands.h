// The commands of the command loop and of leaving the editor.
#pragma once

#include "core/status.h"

namespace bp {

Status abort_command(Editor& ed, bool f, int n);
Status meta_prefix(Editor& ed, bool f, int n);
Status ctlx_prefix(Editor& ed, bool f, int n);
Status universal_argument(Editor& ed, bool f, int n);
Status nop(Editor& ed, bool f, int n);
Status exit_brind(Editor& ed, bool f, int n);
Status quick_exit(Editor& ed, bool f, int n);

}  // namespace bp
