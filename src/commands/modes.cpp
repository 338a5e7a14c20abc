// The mode and colour commands.
#include "commands/modes.h"

#include <string>

#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/prompts.h"

namespace bp {

namespace {

// Prompts for a name and upper-cases it. It tries the name first as a colour and then as a mode,
// and writes "No such mode!" and returns FALSE when it is neither.
Status change_mode(Editor& ed, bool add, bool global) {
  std::string reply;
  std::string prompt = global ? "Global mode to " : "Mode to ";
  prompt += add ? "add: " : "delete: ";
  Status status = prompt_reply(ed, prompt, reply, 128);
  if (status != TRUE) return status;
  // A colour name typed with a capital first letter is a foreground colour.
  bool foreground = !reply.empty() && reply[0] >= 'A' && reply[0] <= 'Z';
  // This runs after the foreground test on purpose. Once it has run, every letter is a capital, so
  // the test must read the reply as it was typed.
  for (char& c : reply) c = static_cast<char>(ed.case_tables.to_upper(static_cast<unsigned char>(c)));
  int colour = colour_index(reply);
  if (colour >= 0) {
    // Adding and deleting a colour do the same.
    int& target = global ? (foreground ? ed.global_foreground : ed.global_background)
                         : (foreground ? ed.current_window->foreground : ed.current_window->background);
    target = colour;
    ed.current_window->flags |= WINDOW_COLOR;
    message_erase(ed);
    return TRUE;
  }
  // Bit stays 0 when no name matches. The loop does not stop at a match, so a later equal entry in
  // mode_names wins.
  int bit = 0;
  for (int i = 0; i < MODE_COUNT; ++i)
    if (reply == mode_names[i]) bit = 1 << i;
  if (bit == 0) {
    message_write(ed, "No such mode!");
    return FALSE;
  }
  int& modes = global ? ed.global_modes : ed.current_buffer->modes;
  if (add) {
    modes |= bit;
    // OVER and REP exclude each other.
    if (bit == MODE_OVER) modes &= ~MODE_REP;
    if (bit == MODE_REP) modes &= ~MODE_OVER;
  } else {
    modes &= ~bit;
  }
  // Only a change to the current buffer's modes calls mark_mode_lines. A global change just alters
  // the set given to buffers made later.
  if (!global) mark_mode_lines(ed);
  message_erase(ed);
  return TRUE;
}

}  // namespace

// This is an exact, case-sensitive linear search, which is why change_mode upper-cases the reply
// before calling it.
int colour_index(const std::string& name) {
  for (int i = 0; i < COLOUR_COUNT; ++i)
    if (name == colour_names[i]) return i;
  return -1;
}

Status add_mode(Editor& ed, bool, int) { return change_mode(ed, true, false); }
Status delete_mode(Editor& ed, bool, int) { return change_mode(ed, false, false); }
Status add_global_mode(Editor& ed, bool, int) { return change_mode(ed, true, true); }
Status delete_global_mode(Editor& ed, bool, int) { return change_mode(ed, false, true); }

}  // namespace bp
