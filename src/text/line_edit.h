// The only operations that change the text of a buffer. They work at point
// of the current window (append_line on any buffer), keep every point and
// mark of every window on every screen valid, and flag what the display
// must redraw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/status.h"

#include "text/records.h"

namespace bp {

struct TextState;

// A line with size and used both size; none (after "%%Out of memory") on failure.
Line* allocate_line(TextState& ed, int size);
// Links a new line into a ring, in front of `before`.
void link_line_before(TextState& ed, Line* line, Line* before);
// Unlinks and frees a line; positions on it move to the next line, offset 0.
void release_line(TextState& ed, Line* line);
void mark_changed(TextState& ed, int flag);
Status linsert(TextState& ed, int n, unsigned char c);
// Inserts bytes at point as one run, as n calls of linsert would.
Status insert_bytes(TextState& ed, std::string_view run);
// Inserts text at point; a carriage return breaks the line.
Status insert_lines(TextState& ed, std::string_view text);
// Puts back text an undo step or a journal recorded, a carriage return
// breaking the line. At the end of the buffer text is whole lines, each
// made where the end is then.
Status insert_recorded(TextState& ed, std::string_view text);
Status insert_newline(TextState& ed);
// What a line costs in memory besides its text: its node and the rounding
// of its text.
constexpr int64_t LINE_OVERHEAD = 32;
// Whether bytes more would fit in the memory the system could give now
// (ed.memory_available); amounts under a megabyte are never asked about.
bool room_for_bytes(TextState& ed, int64_t bytes);
// False, after "%%Out of memory", when count new lines could not be held
// in the memory the system has; a count from a key is refused at once
// instead of filling the memory a line at a time.
bool room_for_lines(TextState& ed, int64_t count);
// Deletes count characters forward (backward when negative); line breaks
// count one each and go to the kill ring as carriage returns.
Status delete_chars(TextState& ed, int64_t count, bool to_kill);
Status join_next_line(TextState& ed);
// A carriage return in text breaks the line.
Status insert_text(TextState& ed, std::string_view text);
Status overwrite_char(TextState& ed, unsigned char c);
// Puts c in place of the character at offset of a line of the current
// buffer; its length does not change. The windows on the buffer get flag
// (0: the caller has flagged them already).
void replace_character(TextState& ed, Line& line, int offset, unsigned char c, int flag);
// Puts bytes (no line break among them) in place of length bytes at offset
// of a line of the current buffer; point, when after them, moves with the
// text. The windows on the buffer get flag. FALSE when memory is short.
Status replace_bytes(TextState& ed, Line& line, int offset, int length, std::string_view bytes, int flag);
// A piece of a line's text and the bytes (no line break among them) that
// take its place.
struct LinePiece {
  int offset = 0;
  int length = 0;
  std::string text;
};
// Puts each piece's text in place of its bytes on a line of the current
// buffer (pieces ascending, not overlapping) in one step: the line is
// rebuilt once, in time of its length, however many pieces there are. A
// position in a piece or at its end goes to the start of the new text, as
// deleting and then inserting there would leave it; a later one moves with
// the text. Undo takes it back as one change. FALSE, after "%%Out of
// memory", with nothing changed when memory is short.
Status replace_pieces(TextState& ed, Line& line, const std::vector<LinePiece>& pieces);
Status overwrite_text(TextState& ed, std::string_view text);
// Appends a line to any buffer, outside the undo log (which it empties).
Status append_line(TextState& ed, Buffer& buffer, std::string_view text);

// Every change above is recorded in the current buffer's undo log
// (text/undo_log.h); a boundary ends the step it goes in.

// Takes a whole line of the current buffer out, as deleting its text and
// its line break would.
void remove_line(TextState& ed, Line* line);
// Records lines linked into the current buffer from first up to end (a
// file's lines put in) as one insertion.
void record_inserted_lines(TextState& ed, Line* first, Line* end);
// The same where the maker knows how many lines they are and their bytes,
// line breaks counted, so the lines need no walk.
void record_inserted_lines(TextState& ed, Line* first, Line* end, int64_t count, size_t size);

// A position a command holds while it edits: the primitives move it as
// they move a mark, so it always stands on live text.
class TrackedPosition {
 public:
  TrackedPosition(TextState& ed, Position position);
  ~TrackedPosition();
  TrackedPosition(const TrackedPosition&) = delete;
  TrackedPosition& operator=(const TrackedPosition&) = delete;
  Position& get() { return position_; }

 private:
  TextState& ed_;
  Position position_;
};

// The most bytes a line can hold.
constexpr int64_t LINE_SIZE_LIMIT = 2147483647;
// The size a line gets for n bytes of typed text: n raised to a multiple of
// 16, but never past the largest line.
inline int64_t line_size_for(int64_t n) { return std::min((n + 15) / 16 * 16, LINE_SIZE_LIMIT); }

}  // namespace bp
