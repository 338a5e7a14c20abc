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
#include <string_view>
#include <vector>

namespace bp {

struct Buffer;
struct TextState;
struct Line;

struct UndoRecord {
  bool insertion = false;
  int64_t line = 0;
  int offset = 0;
  // A deletion's text. An insertion keeps none: undoing it deletes its
  // length at its place, and that deletion keeps the text for redo, so a
  // long paste is never held twice.
  std::string text;
  size_t inserted = 0;  // an insertion's length in bytes, line breaks counted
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
  std::deque<UndoStep> done;     // the newest last
  std::vector<UndoStep> undone;  // the newest undo last
  uint64_t open_sequence = 0;    // the command sequence the last done step takes records in
  uint64_t next_id = 1;
  uint64_t saved_id = 0;    // the state the file has (0: before any step)
  bool saved_known = true;  // false once that state is out of reach
  uint64_t base_id = 0;     // the state before the oldest step kept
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

// --- Recording, done by the line primitives (text/line_edit.*) -------------

// Records one change of the current buffer's text in its log: an insertion
// once its text is in, a deletion while its text is still there.
void record_change(TextState& ed, bool insertion, int64_t line, int offset, std::string_view text);
// Before a change at point: the number of point's line, and the step the
// change goes in opened when this is its first change.
int64_t begin_change(TextState& ed);
// The same step opened, without finding point's line number.
void open_change_step(TextState& ed);
// An insertion known by its extent alone: length bytes from a place up to
// an end place (whole lines put in at once, whose text is never gathered
// for the log).
void record_inserted_extent(TextState& ed, int64_t line, int offset, size_t length, int64_t end_line, int end_offset);
// The buffer is about to change from the text its file has.
void note_unchanged_state(TextState& ed);
// Keeps a line of the current buffer and its number, for line_number_of.
void remember_line(TextState& ed, Line* line, int64_t number);
// The number of a line of the current buffer (the lines plus 1 for its
// header), found from the line the log last knew: near a recent change,
// cheap.
int64_t line_number_of(TextState& ed, Line* line);
// The line of that number (the header past the last line).
Line* line_at_number(TextState& ed, int64_t number);
// A boundary ends the step it goes in.
void undo_boundary(TextState& ed);
// The buffer's text is now the text its file has (it was read, written, or
// the user said to treat it so): it is unchanged, and undoing back to this
// state makes it unchanged again.
void mark_saved(Buffer& buffer);

}  // namespace bp
