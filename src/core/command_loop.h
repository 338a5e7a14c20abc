// The command loop: one key at a time, with numeric arguments and prefixes.
#pragma once

#include "input/command_function.h"

namespace bp {

// Runs until a command requests exit; returns the exit status.
int command_loop(Editor& ed);
// One pass of the loop: reads one command key (with its argument) and runs it.
void command_loop_step(Editor& ed);
// What the editor does when no key comes for a moment after an update:
// colouring parses the edits typed. Keys typed ahead never wait for it.
void idle_work(Editor& ed);
// Runs the binding of a key, or inserts an unbound printable character.
Status execute_key(Editor& ed, KeyCode key, bool f, int n);

}  // namespace bp
