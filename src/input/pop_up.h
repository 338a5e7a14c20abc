// Showing a listing over the screen, a page at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "input/command_function.h"

namespace bp {

struct Buffer;

// Shows the buffer's lines from the top row down, pausing with "--- more ---"
// when the page is full; a key other than a blank ends the listing and is
// read again as the next key. The buffer itself is never changed.
Status pop_up_listing(Editor& ed, Buffer& buffer);
// Shows a buffer that no window shows: as a pop-up listing with $popflag,
// else in another window (split off when there is only one). The buffer
// is put in VIEW mode.
Status pop_up_buffer(Editor& ed, Buffer& buffer);
// A listing command's work: empties the invisible buffer of that name
// (saying failure when it cannot), says building, fills it with the lines
// make gives and pops it up. Either text may be null: nothing is said.
Status show_listing(Editor& ed, const std::string& name, const char* failure, const char* building,
                    const std::function<std::vector<std::string>()>& make);

}  // namespace bp
