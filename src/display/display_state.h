// The state the display layer works on, over the text state: the terminal
// driver, the rows the terminal shows, the message line.
#pragma once

#include <string>

#include "display/terminal_driver.h"
#include "display/video.h"
#include "system/console.h"
#include "text/text_state.h"

namespace bp {

// The bits of global_flags ($gflags).
constexpr int GLOBAL_SHOW_FIRST_FILE = 0x01;  // start-up shows the first file named
constexpr int GLOBAL_NO_FULL_REDRAW = 0x02;   // a garbled screen is not drawn again whole

// The message line's state.
struct MessageState {
  bool present = false;        // something shows on the message line
  std::string last_message;    // $lastmesg, at most 127 characters
  std::string shown;           // what the message line shows now, prompt and reply so far
  int column = 0;              // where the next character goes: the columns shown takes
  bool reading_reply = false;  // a prompt waits for its reply on the message line
  bool discmd = true;          // FALSE silences messages and prompts
  bool disinp = true;          // FALSE keeps typed replies from being echoed
};

enum class KeyboardMacroMode { stop, play, record };

struct DisplayLayerState : TextState {
  explicit DisplayLayerState(Console& console) : term(console) {}

  TerminalDriver term;
  DisplayState display;
  MessageState message;
  bool display_open = false;
  int global_flags = GLOBAL_SHOW_FIRST_FILE;  // $gflags
  int global_foreground = 7;
  int global_background = 0;
  // While a keyboard macro plays, the display is brought up to date only
  // when forced.
  KeyboardMacroMode keyboard_macro_mode = KeyboardMacroMode::stop;
  // The command loop ends before it reads another key.
  bool exit_requested = false;
  int exit_status = 0;
};

}  // namespace bp
