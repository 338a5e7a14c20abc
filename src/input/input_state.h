// The state the input layer and the layers above it keep, over the windows
// layer's: keys, bindings, the keyboard macro, the macro language's line,
// search, and the files being read, written and locked. Records only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/binding_table.h"
#include "input/command_function.h"
#include "input/file_records.h"
#include "input/search_state.h"
#include "text/records.h"
#include "windows/windows_state.h"

namespace bp {

// A recording holds at most this many raw input values.
constexpr size_t KEYBOARD_MACRO_LIMIT = 1024;

// What the mouse commands remember between events.
struct MouseState {
  int previous_row = 1000;  // the last press or release recorded
  int previous_col = 1000;
  int last_action = 0;  // 1 left press, 2 right press, 3 right release
  int clicks = 0;       // presses and releases in a row at one place
  int new_screen_number = 0;
};

// Key reading state.
struct KeyState {
  bool has_pushed_back = false;  // a key the pop-up listing gave back
  int pushed_back = 0;
  // The values of a terminal event read a value at a time (a key typed
  // during a playback, a byte asked for alone), not yet all read.
  std::vector<int> terminal_values;
  size_t terminal_value_position = 0;
  int64_t last_stop_look_ns = 0;  // when long work last looked for the abort key
  // The keyboard macro: raw input values, recorded and played back (its
  // mode is the display layer's keyboard_macro_mode).
  std::vector<int> macro_keys;  // the recording
  size_t macro_position = 0;    // the next value to record or to play
  size_t macro_group_end = 0;   // where the last whole key group recorded ends
  bool reading_group = false;   // a key's byte group is being read
  int macro_repeat = 0;         // playbacks still to start, the current one included
  // The text of each paste recorded, in order; a paste is one key group in
  // macro_keys, however long its text.
  std::vector<std::string> macro_pastes;
  size_t macro_paste_position = 0;  // the next recorded paste to play
  // The paste whose key was read last, while its text is still to be read
  // (see read_paste_piece): the terminal's, or a playback's recorded text.
  bool paste_open = false;
  bool paste_played = false;  // its text is macro_pastes[played_paste]
  size_t played_paste = 0;
  bool paste_recorded = false;  // its text is added to macro_pastes.back() as read
  std::string paste_piece;      // the piece of the terminal's paste read last
  // The prefix commands, which reading a command key applies itself.
  CommandFunction meta_prefix = nullptr;
  CommandFunction ctlx_prefix = nullptr;
  int last_key = 0;    // $lastkey
  int x_position = 0;  // $xpos and $ypos: where the last mouse event was
  int y_position = 0;
};

// The command line being run by the macro language.
struct MacroState {
  bool executing = false;            // prompts take their replies from the line, not the keyboard
  std::string line;                  // the line being run
  size_t cursor = 0;                 // where its next token starts
  int skip_depth = 0;                // open !if levels whose body is skipped
  bool storing = false;              // lines run are stored into store_target instead
  Buffer* store_target = nullptr;    // the procedure or numbered macro being stored
  int depth = 0;                     // buffers running one inside another
  int32_t random_seed = 1;           // $seed: the state of &rnd's generator
  bool debug = false;                // $debug: the debugging prompt before each line
  std::string track_command;         // "set %track EXPRESSION", run before each debugging prompt
  bool status = true;                // $status: the last command line's result (ABORT counts as TRUE)
  int saved_command_flags = 0;       // what reading $target kept of the command flags
  int evaluation_depth = 0;          // tokens being evaluated one inside another
  bool evaluation_too_deep = false;  // an evaluation passed the limit: everything around it fails
};

// A user variable: a name and, once assigned, a value.
struct UserVariable {
  std::string name;
  bool has_value = false;
  std::string value;
};
constexpr int USER_VARIABLE_SLOTS = 512;

struct InputLayerState : WindowsLayerState {
  using WindowsLayerState::WindowsLayerState;

  KeyState keys;
  FileIO file_io;
  LockTable locks;  // the files this editor has locked
  BindingTable bindings;
  Hooks hooks;
  std::vector<UserVariable> user_variables;
  MacroState macro;
  MouseState mouse;
  SearchState search;
};

}  // namespace bp
