// Undo and redo of every change of a buffer's text.
#pragma once

#include "core/status.h"

namespace bp {

Status undo(Editor& ed, bool f, int n);
Status redo(Editor& ed, bool f, int n);

}  // namespace bp
