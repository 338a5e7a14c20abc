/*
 * Sets the colour of one capture name of the syntax highlighting. It asks for the capture and then
 * the colour, and upper-cases the colour reply with the editor's case tables. It takes the reply
 * as a known colour name, as NONE (stored as -1), or as a number from 0 to 255, and hands the
 * result to set_syntax_colour.
 */
#include "commands/syntax_commands.h"

#include <string>

#include "commands/modes.h"
#include "display/message_line.h"
#include "display/syntax_colours.h"
#include "input/editor_record.h"
#include "input/prompts.h"

namespace bp {

Status set_syntax_colour_command(Editor& ed, bool, int) {
  std::string capture;
  Status status = prompt_reply(ed, "Syntax capture: ", capture, 128);
  if (status != TRUE) return status;
  std::string reply;
  status = prompt_reply(ed, "Colour: ", reply, 32);
  if (status != TRUE) return status;
  // Upper-casing makes colour names and NONE match in any case the user types.
  for (char& c : reply) c = static_cast<char>(ed.case_tables.to_upper(static_cast<unsigned char>(c)));
  int colour = colour_index(reply);
  // NONE is tried only after colour_index has not recognised the reply.
  if (colour < 0 && reply == "NONE") colour = -1;
  else if (colour < 0) {
    // At most three digits means std::stoi can neither throw nor overflow. For example, "300"
    // passes here but fails the range test below, and "1234" is refused here and leaves value at
    // -1.
    bool digits = !reply.empty() && reply.size() <= 3 && reply.find_first_not_of("0123456789") == std::string::npos;
    int value = digits ? std::stoi(reply) : -1;
    if (value < 0 || value > 255) {
      message_write(ed, "%%No such colour");
      return FALSE;
    }
    colour = value;
  }
  set_syntax_colour(ed, capture, colour);
  // The colour is stored before the message line is cleared of the prompts.
  message_erase(ed);
  return TRUE;
}

}  // namespace bp
