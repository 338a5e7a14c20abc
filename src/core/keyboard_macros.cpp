/*
 * Three commands steer the keyboard macro through one mode. Begin clears the recording and
 * switches stop to record. End switches record back to stop. Execute switches stop to play with a
 * repeat count. The recording and playback themselves happen where raw keys are read.
 */
#include "core/keyboard_macros.h"

#include "display/message_line.h"
#include "input/editor_record.h"

namespace bp {

Status begin_macro(Editor& ed, bool, int) {
  KeyState& keys = ed.keys;
  if (ed.keyboard_macro_mode != KeyboardMacroMode::stop) {
    message_write(ed, "%%Macro already active");
    return FALSE;
  }
  message_write(ed, "[Start macro]");
  keys.macro_keys.clear();
  keys.macro_pastes.clear();
  keys.macro_position = 0;
  keys.macro_group_end = 0;
  ed.keyboard_macro_mode = KeyboardMacroMode::record;
  return TRUE;
}

Status end_macro(Editor& ed, bool, int) {
  if (ed.keyboard_macro_mode == KeyboardMacroMode::stop) {
    message_write(ed, "%%Macro not active");
    return FALSE;
  }
  // During playback this changes nothing and still returns TRUE.
  if (ed.keyboard_macro_mode == KeyboardMacroMode::record) {
    message_write(ed, "[End macro]");
    ed.keyboard_macro_mode = KeyboardMacroMode::stop;
  }
  return TRUE;
}

Status execute_macro(Editor& ed, bool, int n) {
  KeyState& keys = ed.keys;
  if (ed.keyboard_macro_mode != KeyboardMacroMode::stop) {
    message_write(ed, "%%Macro already active");
    return FALSE;
  }
  // A count of zero or less plays nothing and is not an error.
  if (n <= 0) return TRUE;
  keys.macro_repeat = n;
  ed.keyboard_macro_mode = KeyboardMacroMode::play;
  keys.macro_position = 0;
  keys.macro_paste_position = 0;
  return TRUE;
}

}  // namespace bp
