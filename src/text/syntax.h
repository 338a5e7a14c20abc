// Parse trees of buffers for syntax colouring, kept in step with every
// change the line primitives make.
//
// A buffer whose file name names a known language gets a tree-sitter parse
// tree. Each change reaches it as the primitives record it (line, offset,
// text), turned into byte offsets and points through an index of line
// lengths: the tree is edited at once and parsed again, incrementally,
// when the editor is idle. Until then the rows last painted keep their
// colours, moved with the edits, and other rows are asked of the edited
// tree. The parser reads the text through the lines themselves, never a
// copy. A buffer larger than the size limit, or whose parse takes longer
// than the time budget, is not coloured.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

struct Buffer;
class SyntaxTree;

// Whether the editor was built with its grammars.
bool syntax_built_in();
// The language that colours a file of this name, or none ("").
std::string_view language_of_file(std::string_view file_name);

// Buffers above this many bytes are not parsed. The first parse of a
// buffer reads it whole, at about 2 MB a second for C with the runtime
// Debian ships: a file at the limit opens a second later than uncoloured.
constexpr int64_t SYNTAX_SIZE_LIMIT = 2 * 1024 * 1024;
// The longest a parse may take by default (on a slow machine, or text that
// makes the parser struggle); past it the buffer stays uncoloured.
constexpr uint64_t SYNTAX_PARSE_BUDGET_US = 1'500'000;
// A line's colours reach this many bytes into it.
constexpr int SYNTAX_LINE_REACH = 1 << 16;

enum class SyntaxStatus {
  none,  // no language, or colouring is not built in
  coloured,
  too_big,   // over SYNTAX_SIZE_LIMIT
  too_slow,  // a parse ran past its time budget
};

// The line primitives' change note: an insertion or deletion of text (a
// carriage return in it a line break) at offset of line (1 for the first)
// in the buffer. Costs nothing for a buffer that is not coloured.
void note_syntax_change(Buffer& buffer, bool insertion, int64_t line, int offset, std::string_view text);

// What a refresh did.
struct SyntaxRefresh {
  SyntaxStatus status = SyntaxStatus::none;
  bool became_off = false;  // colouring was given up just now
  bool made = false;        // the tree was made anew: every row has new colours
  bool parsed = false;      // the tree was parsed again: colours may have changed anywhere
};

// Makes the buffer's tree the first time (or anew, after a change it could
// not follow), and with parse_edits parses the edits made since the last
// parse. line_epoch is the editor's, which says whether lines remembered
// since are still alive; a parse that takes longer than budget_us
// microseconds gives colouring up for the buffer.
SyntaxRefresh refresh_syntax(Buffer& buffer, uint64_t line_epoch, uint64_t budget_us, bool parse_edits);

// Whether the buffer is coloured and has edits its tree has not parsed.
bool syntax_edits_waiting(const Buffer& buffer);

// The name of the buffer's language while it has a tree, else null; the
// same pointer for the same language.
const char* syntax_language(const Buffer& buffer);

// The capture names of the buffer's highlight query, by capture number.
std::vector<std::string> syntax_capture_names(const Buffer& buffer);

// The row (0 for the first line) of a line of a coloured buffer, found
// from lines near it that are known, or -1.
int64_t syntax_row_of(Buffer& buffer, const struct Line* line, uint64_t line_epoch);

// The colours of count rows from first_row, in the first count of rows
// (rows past them are left as they were): for each row, one entry per
// byte of its line (up to SYNTAX_LINE_REACH), 0 for none or 1 plus the
// colour of the capture that covers it. The innermost capture wins, and of
// two on the same text the one the query names later. capture_colours
// gives each capture number's colour, -1 for none. The rows painted last
// are kept, moved with each edit (the text typed takes the colour of the
// text before it), and given again until the edits are parsed. With
// changed, says for each row whether its colours differ from what was
// painted for it last.
void paint_syntax_rows(Buffer& buffer, uint64_t line_epoch, int64_t first_row, int count,
                       const std::vector<int>& capture_colours, std::vector<std::vector<uint16_t>>& rows,
                       std::vector<char>* changed = nullptr);

// Deletes a buffer's tree (Buffer holds it without knowing its type).
struct SyntaxTreeDeleter {
  void operator()(SyntaxTree* tree) const;
};
using SyntaxTreeHandle = std::unique_ptr<SyntaxTree, SyntaxTreeDeleter>;

}  // namespace bp
