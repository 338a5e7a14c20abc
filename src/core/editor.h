// The editor's state: one record that a test can make fresh.
#pragma once

#include <functional>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bindings.h"
#include "core/status.h"
#include "display/terminal_driver.h"
#include "display/video.h"
#include "files/file_io.h"
#include "files/locking.h"
#include "search/search_state.h"
#include "system/os.h"
#include "text/case_tables.h"
#include "text/columns.h"
#include "text/kill_ring.h"
#include "text/records.h"

namespace bp {

// The bits of global_flags ($gflags).
constexpr int GLOBAL_SHOW_FIRST_FILE = 0x01;  // start-up shows the first file named
constexpr int GLOBAL_NO_FULL_REDRAW = 0x02;   // a garbled screen is not drawn again whole

// Settings read and set through the macro language's variables.
struct Settings {
  int fillcol = 72;        // the column words wrap at and paragraphs fill to
  size_t undo_limit = size_t{64} << 20;  // text a buffer's undo log keeps; the oldest steps go first
  int hardtab = 8;         // the width a tab byte shows as
  int softtab = 0;         // spaces a Tab key inserts; 0: a tab byte
  int asave = 256;         // keys between automatic saves in ASAVE mode
  int acount = 256;        // keys left until the next automatic save
  bool yankflag = false;   // after a yank or insert-file, point goes to the start of the text
  bool clipboard = true;   // killed text goes to the terminal's clipboard too
  bool ssave = true;       // saving an existing file goes through a new file renamed over it
  bool disphigh = false;   // bytes above 0x7F show as "^!" and the byte less 0x80
  bool utf8 = false;       // $utf8: text is read as UTF-8 characters, not one byte each
  std::string lterm;       // the line end files are written with; empty: the buffer's own
  bool timeflag = false;   // the clock shows on the mode lines
  bool posflag = false;    // line and column show on the mode lines
  int overlap = 2;         // lines a page move keeps in view
  std::string paralead = " \t";  // characters that start a paragraph's first line
  std::string fmtlead;           // characters of formatter lines
  bool modeflag = true;   // mode lines shown
  bool sscroll = false;   // smooth scrolling
  bool hscroll = true;    // long lines scroll the whole window sideways
  int hjump = 1;          // columns per sideways step
  bool popflag = true;    // listings pop up over the screen
  int hilight = 10;       // the pair of marks whose region shows in reverse video
  int tpause = 100;       // fence and pop-up pauses, in units of 10 ms
  bool msflag = true;     // mouse reported
  bool bpaste = true;     // pasted text arrives marked (bracketed paste)
  bool syntax = true;     // source text is coloured (on a terminal with colours)
  int mmove = 1;          // mouse moves: 0 never, 1 while enabled, 2 always
  bool diagflag = false;  // a mouse drag may act sideways and up or down at once
  bool flicker = true;    // $flicker, $hscrlbar, $vscrlbar: kept for macros that set them
  bool hscrlbar = true;
  bool vscrlbar = true;
  std::string palette;    // the palette text handed to the terminal
  int desk_colour = 0;    // $deskcolor, a colour number
  int searchpnt = 0;      // where a search leaves point on its match: 0, 1 or 2
  // $wchars: when custom, a character is a word character exactly when its entry is set.
  bool custom_word_characters = false;
  std::array<bool, 256> word_characters{};

  // The column rule of text (indentation, fill, the goal column, C: on the
  // mode line): $disphigh changes only how the screen shows bytes.
  ColumnRule text_columns() const { return {hardtab, false, utf8}; }
  // The column rule of the screen.
  ColumnRule screen_columns() const { return {hardtab, disphigh, utf8}; }
};

// The message line's state.
struct MessageState {
  bool present = false;      // something shows on the message line
  std::string last_message;  // $lastmesg, at most 127 characters
  std::string shown;         // what the message line shows now, prompt and reply so far
  int column = 0;            // where the next character goes: the columns shown takes
  bool reading_reply = false;  // a prompt waits for its reply on the message line
  bool discmd = true;        // FALSE silences messages and prompts
  bool disinp = true;        // FALSE keeps typed replies from being echoed
};

enum class KeyboardMacroMode { stop, play, record };
// A recording holds at most this many raw input values.
constexpr size_t KEYBOARD_MACRO_LIMIT = 1024;

// What the mouse commands remember between events.
struct MouseState {
  int previous_row = 1000;  // the last press or release recorded
  int previous_col = 1000;
  int last_action = 0;      // 1 left press, 2 right press, 3 right release
  int clicks = 0;           // presses and releases in a row at one place
  int new_screen_number = 0;
};

// Key reading state.
struct KeyState {
  bool has_pushed_back = false;  // a key the pop-up listing gave back
  int pushed_back = 0;
  bool has_typed_ahead = false;  // a byte typed during a playback, read after it
  int typed_ahead = 0;
  int64_t last_stop_look_ns = 0;  // when long work last looked for the abort key
  // The keyboard macro: raw input values, recorded and played back.
  KeyboardMacroMode macro_mode = KeyboardMacroMode::stop;
  std::vector<int> macro_keys;   // the recording
  size_t macro_position = 0;     // the next value to record or to play
  size_t macro_group_end = 0;    // where the last whole key group recorded ends
  bool reading_group = false;    // a key's byte group is being read
  int macro_repeat = 0;          // playbacks still to start, the current one included
  // The text of each paste recorded, in order; a paste is one key group in
  // macro_keys, however long its text.
  std::vector<std::string> macro_pastes;
  size_t macro_paste_position = 0;  // the next recorded paste to play
  std::string paste_text;           // the text of the last KEY_PASTE read
  // The prefix commands, which reading a command key applies itself.
  CommandFunction meta_prefix = nullptr;
  CommandFunction ctlx_prefix = nullptr;
  int last_key = 0;              // $lastkey
  int x_position = 0;            // $xpos and $ypos: where the last mouse event was
  int y_position = 0;
};

// The command line being run by the macro language.
struct MacroState {
  bool executing = false;          // prompts take their replies from the line, not the keyboard
  std::string line;                // the line being run
  size_t cursor = 0;               // where its next token starts
  int skip_depth = 0;              // open !if levels whose body is skipped
  bool storing = false;            // lines run are stored into store_target instead
  Buffer* store_target = nullptr;  // the procedure or numbered macro being stored
  int depth = 0;                   // buffers running one inside another
  int32_t random_seed = 1;         // $seed: the state of &rnd's generator
  bool debug = false;              // $debug: the debugging prompt before each line
  std::string track_command;       // "set %track EXPRESSION", run before each debugging prompt
  bool status = true;              // $status: the last command line's result (ABORT counts as TRUE)
  int saved_command_flags = 0;     // what reading $target kept of the command flags
  int evaluation_depth = 0;        // tokens being evaluated one inside another
  bool evaluation_too_deep = false;  // an evaluation passed the limit: everything around it fails
};

// A user variable: a name and, once assigned, a value.
struct UserVariable {
  std::string name;
  bool has_value = false;
  std::string value;
};
constexpr int USER_VARIABLE_SLOTS = 512;

struct Editor {
  explicit Editor(Console& console);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  TerminalDriver term;
  DisplayState display;
  MessageState message;
  KeyState keys;
  Settings settings;
  CaseTables case_tables;
  KillRing kill_ring;
  ColumnCache column_cache;  // checkpoints on the long line last worked on
  LinePool line_pool;        // the blocks every buffer's lines are made in
  FileIO file_io;
  LockTable locks;  // the files this editor has locked
  BindingTable bindings;
  Hooks hooks;
  std::vector<UserVariable> user_variables;
  MacroState macro;
  // Positions held outside the windows (where a running macro stands); the
  // line primitives move them off lines they take away.
  std::vector<Position*> held_positions;
  // Positions a command holds while it works, which edits move as they move marks.
  std::vector<Position*> tracked_positions;
  // Undo: each command starts a new step (a run of typed characters, and
  // a keyboard macro's playback, stay in one); while a step is undone or
  // redone the primitives record into the capture instead.
  enum class UndoMode { normal, undoing, redoing };
  uint64_t undo_sequence = 1;
  bool undo_typing = false;
  // Point when the current command began (kept on live text like a mark):
  // where undoing the command's step puts point back.
  Position undo_start;
  Buffer* undo_start_buffer = nullptr;
  UndoMode undo_mode = UndoMode::normal;
  UndoStep undo_capture;
  // Counts every line linked into or taken out of a ring, so that a line
  // number kept beside a line is known to be still true.
  uint64_t line_epoch = 0;

  // The command loop.
  bool exit_requested = false;
  int exit_status = 0;
  bool pending_error_pause = false;
  int pending_prefix = 0;
  bool pending_prefix_f = false;
  int pending_prefix_n = 1;
  KeyCode universal_argument_key = ctrl_key('U');
  KeyCode abort_key = ctrl_key('G');
  KeyCode quote_key = ctrl_key('Q');
  KeyCode search_terminator = ctrl_key('[');
  KeyCode isearch_terminator = ctrl_key('[');
  bool restricted = false;
  // How another program is run: the system's way, replaced where nothing
  // may run (a fuzzing harness records what would have run instead).
  std::function<int(const std::string& program, const std::vector<std::string>& arguments, ProgramStreams streams)>
      run_program = bp::run_program;
  bool display_open = false;
  bool mouse_moves_enabled = true;
  MouseState mouse;
  Window* saved_window = nullptr;  // save-window's window, forgotten when it goes

  SearchState search;
  int rval = 0;                 // $rval: the exit code of the last program run

  // Text, windows and screens.
  Buffer* buffer_list = nullptr;  // owned, ascending byte order of names
  Buffer* current_buffer = nullptr;
  Window* current_window = nullptr;
  Window* window_list = nullptr;
  Screen* first_screen = nullptr;  // owned; the current screen is the head
  int global_modes = 0;
  int global_flags = GLOBAL_SHOW_FIRST_FILE;  // $gflags
  int global_foreground = 7;
  int global_background = 0;
  int goal_column = 0;
  int this_command_flags = 0;
  int last_command_flags = 0;

  // The command-name table, sorted by name; handed to the layers below the
  // command loop (completion, command lines).
  std::span<const CommandEntry> commands;
  // The command of that name; none when there is none.
  CommandFunction command_named(std::string_view name) const;

  // The value of a token of a command line, none when it has none;
  // installed by the editor for the prompts, below the macro language.
  std::function<std::optional<std::string>(const std::string& token)> evaluate_token;

  // Shows a message, as it stands, on the message line; installed by the
  // editor for the layers below the message line (text/notices.h).
  std::function<void(std::string_view text, bool forced)> show_message;

  // The memory the system could give the editor now, in bytes: what reading
  // a file or a program's output, a repeated yank and a growing macro value
  // are measured against. A test puts a figure of its own here.
  std::function<int64_t()> memory_available;

  // The current window's point.
  Position& point() { return current_window->point; }
};

}  // namespace bp
