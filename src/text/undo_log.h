// A buffer's change log, for undo and redo.
//
// The line primitives record every change of a buffer's text as an
// insertion or a deletion of characters at a place, the place being a line
// number (1 for the first line; the lines plus 1 for the end of the
// buffer) and an offset. In recorded text a line break is a carriage return,
// and every line, the last one too, ends in one: inserting at the end of
// the buffer always inserts whole lines. Changes between two boundaries
// (the command loop makes one before each command) form one step; undoing
// a step applies the opposite changes through the same primitives, which
// record them as the step that redoes it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace bp {

struct Line;

struct UndoRecord {
  bool insertion = false;
  int64_t line = 0;
  int offset = 0;
  std::string text;
  // Where an insertion's text ends, kept as it grows.
  int64_t end_line = 0;
  int end_offset = 0;
  // Text deleted backward, joined in front of text piece by piece: kept
  // apart, last piece first, so that a long backward deletion costs its
  // length once.
  std::vector<std::string> front;

  std::string whole() const;
  size_t size() const;
};

struct UndoStep {
  std::vector<UndoRecord> records;
  int64_t point_line = 0;  // point before the step
  int point_offset = 0;
  uint64_t id = 0;         // the state after the step, wherever the step goes
  uint64_t before_id = 0;  // the state before it
  size_t bytes = 0;
};

struct UndoLog {
  std::deque<UndoStep> done;    // the newest last
  std::vector<UndoStep> undone; // the newest undo last
  uint64_t open_sequence = 0;   // the command sequence the last done step takes records in
  uint64_t next_id = 1;
  uint64_t saved_id = 0;        // the state the file has (0: before any step)
  bool saved_known = true;      // false once that state is out of reach
  uint64_t base_id = 0;         // the state before the oldest step kept
  size_t bytes = 0;
  // A line of the buffer and its number, kept by the primitives so that
  // finding the number of a line near the last change costs little.
  Line* known_line = nullptr;
  int64_t known_number = 0;
  uint64_t known_epoch = 0;
  // How often the log was cleared: a buffer's parse tree, which follows
  // the same changes, is made anew when this moves.
  uint64_t clears = 0;

  uint64_t state() const { return done.empty() ? base_id : done.back().id; }
  // Forgets everything: the text was read or replaced, or its lines moved
  // where the log cannot follow.
  void clear();
};

}  // namespace bp
