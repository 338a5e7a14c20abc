// Undo and redo of every change of a buffer's text.
#pragma once

#include "input/command_function.h"

namespace bp {

Status undo(Editor& ed, bool f, int n);
Status redo(Editor& ed, bool f, int n);

}  // namespace bp
