// Reading keys: the terminal's events, or the values a keyboard macro keeps.
#pragma once

#include <string_view>

#include "input/command_function.h"

namespace bp {

// Beeps, says "[Aborted]", ABORT; a keyboard macro being recorded stops,
// keeping what it has.
Status report_abort(Editor& ed);
// One input value (see append_event_values): a byte, or a part of an
// extended key's or a mouse event's values.
int read_raw_key(Editor& ed);
// One key, with a mouse event's place taken beside it. A paste's text
// comes after its key, through read_paste_piece.
KeyCode read_key(Editor& ed);
// The next piece of the text of the paste key read last, as the terminal
// sends it (a playback's recorded text comes whole): false once all of it
// has been read. The piece lasts until the next read. What a reader leaves
// of a paste is read and dropped before the next key.
bool read_paste_piece(Editor& ed, std::string_view& piece);
// One key with at most one META or ^X prefix applied.
KeyCode read_command_key(Editor& ed);
int key_to_char(KeyCode code);
// Pauses for $tpause hundredths of a second, ending at once when a key arrives.
void pause_for_key(Editor& ed);
// True while a keyboard macro replays keys.
bool keyboard_macro_playing(Editor& ed);
KeyCode char_to_key(int c);
// True, after reading it, when the abort key has been typed while a long
// run works; any other key typed meanwhile is kept for later. A signal
// that ends the editor, pending, is obeyed here (its buffers saved).
bool abort_key_typed(Editor& ed);
// For work that repeats many times (playbacks, procedure runs, matches):
// abort_key_typed, asked of the terminal at most every 50 ms, so a loop
// can ask at every step.
bool stop_requested(Editor& ed);

}  // namespace bp
