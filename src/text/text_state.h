// The state the text layer works on: the buffers and their lines, the
// windows and screens that hold positions in them, the kill ring and undo,
// and the few ways the layer reaches the user and the layers above it.
// The editor is built on it; a test of the line primitives needs nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "text/columns.h"
#include "text/journal_log.h"
#include "text/kill_ring.h"
#include "text/records.h"
#include "text/settings.h"
#include "text/undo_log.h"

namespace bp {

struct TextState {
  TextState();
  ~TextState();
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;

  Settings settings;
  KillRing kill_ring;
  ColumnCache column_cache;  // checkpoints on the long line last worked on
  LinePool line_pool;        // the blocks every buffer's lines are made in

  // Text, windows and screens.
  Buffer* buffer_list = nullptr;  // owned, ascending byte order of names
  Buffer* current_buffer = nullptr;
  Window* current_window = nullptr;
  Window* window_list = nullptr;
  Screen* first_screen = nullptr;  // owned; the current screen is the head
  int global_modes = 0;
  // Command flags (CMD_...) of this command and of the one before: a kill
  // that follows a kill adds to its text.
  int this_command_flags = 0;
  int last_command_flags = 0;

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
  // The journal of unsaved edits.
  EditorJournal journal;
  // Counts every line linked into or taken out of a ring, so that a line
  // number kept beside a line is known to be still true.
  uint64_t line_epoch = 0;

  // How the layer tells the user something (text/notices.h) and beeps:
  // installed by the editor, whose message line and terminal are above.
  // Left empty, nothing is said.
  std::function<void(std::string_view text, bool forced)> show_message;
  std::function<void()> beep;
  // Told of a buffer about to be deleted, so that what the layers above
  // keep of it (keys and hooks bound to it as a procedure, a macro being
  // stored into it) lets go of it first.
  std::function<void(Buffer& buffer)> forget_buffer;

  // The memory the system could give the editor now, in bytes: what reading
  // a file or a program's output, a repeated yank and a growing macro value
  // are measured against. A test puts a figure of its own here.
  std::function<int64_t()> memory_available;

  // The current window's point.
  Position& point() { return current_window->point; }
};

}  // namespace bp
