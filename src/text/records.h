// The records the editor works on: lines, buffers, windows and screens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/journal_log.h"
#include "text/syntax.h"
#include "text/undo_log.h"

namespace bp {

class LinePool;

// One line of text without terminator: 24 bytes, its text following it in
// the same storage. Lines are made in large blocks (a LinePool), so a line
// read from a file costs its bytes and this node, with no allocator header.
// When the text outgrows its room it moves to storage of its own, but the
// node stays put, so positions held elsewhere never dangle.
struct Line {
  Line* next = nullptr;
  Line* prev = nullptr;

  // A line with room for size bytes, used bytes 0; none when memory is short.
  static Line* create(LinePool& pool, int size) noexcept;
  // A line allocated by itself, for a buffer's header.
  static Line* create_standalone() noexcept;
  // A line that takes over text allocated with malloc; none when memory is short.
  static Line* adopt(LinePool& pool, unsigned char* text, int used, int capacity) noexcept;
  static void destroy(Line* line) noexcept;

  // Bytes in use.
  int used() const { return inline_form() ? static_cast<int>((word_ >> 1) & 0x7FFFFFFF) : outside()->used; }
  void set_used(int used) noexcept;
  // The bytes the line can hold without growing.
  int size() const { return inline_form() ? static_cast<int>((word_ >> 32) & 0x7FFFFFFF) : outside()->capacity; }
  unsigned char* text() { return inline_form() ? reinterpret_cast<unsigned char*>(this + 1) : outside()->text; }
  const unsigned char* text() const {
    return inline_form() ? reinterpret_cast<const unsigned char*>(this + 1) : outside()->text;
  }
  unsigned char at(int offset) const { return text()[offset]; }
  std::string str() const { return std::string(reinterpret_cast<const char*>(text()), static_cast<size_t>(used())); }
  // Makes room for at least size bytes; false when memory is short.
  bool grow(int64_t size) noexcept;

 private:
  // Text that has moved out of the node's storage.
  struct Outside {
    unsigned char* text;
    int used;
    int capacity;
    bool standalone;
  };
  static constexpr uint64_t INLINE = 1;
  static constexpr uint64_t STANDALONE = uint64_t{1} << 63;

  Line() = default;
  ~Line() = default;
  bool inline_form() const { return word_ & INLINE; }
  Outside* outside() const { return reinterpret_cast<Outside*>(word_); }
  bool standalone() const { return inline_form() ? (word_ & STANDALONE) != 0 : outside()->standalone; }

  // Inline: bit 0 set, the bytes used in bits 1-31, the room in bits 32-62,
  // bit 63 for a line allocated by itself. Otherwise a pointer to Outside.
  uint64_t word_ = INLINE;
};

// How far line is from `from` in their ring: found by walking out from
// `from` both ways at once, at most `most` steps; positive when line comes
// after. The header counts as the line after the last, and the walk back
// stops at the first line. None when line is not within reach.
std::optional<int64_t> lines_between(const Line* from, const Line* line, const Line* header, int64_t most);
static_assert(sizeof(Line) == 24, "a line's node is three words");

// The blocks lines are made in. A block goes back to the system when its
// last line is destroyed.
class LinePool {
 public:
  LinePool() = default;
  ~LinePool();
  LinePool(const LinePool&) = delete;
  LinePool& operator=(const LinePool&) = delete;

  // Room for a node and bytes of text after it; none when memory is short.
  void* allocate(size_t bytes) noexcept;
  // Gives back a node's room.
  static void release(void* node) noexcept;
  // The largest node and text that a block holds.
  static constexpr size_t LARGEST = 64 * 1024;

 private:
  struct Block;
  Block* current_ = nullptr;
};

struct Position {
  Line* line = nullptr;
  int offset = 0;
  bool operator==(const Position&) const = default;
};

// The editor's name and version, as the mode line, $progname and $version show them.
constexpr const char* editor_name = "Brindlepen";
constexpr const char* editor_version = "3.12";

constexpr int MARK_COUNT = 16;
using Marks = std::array<Position, MARK_COUNT>;

// Buffer flags.
constexpr int BUFFER_INVISIBLE = 0x01;
constexpr int BUFFER_CHANGED = 0x02;
constexpr int BUFFER_TRUNCATED = 0x04;
constexpr int BUFFER_NARROWED = 0x08;

// Mode bits, in the order of the mode-name table.
constexpr int MODE_WRAP = 0x0001;
constexpr int MODE_CMODE = 0x0002;
constexpr int MODE_SPELL = 0x0004;
constexpr int MODE_EXACT = 0x0008;
constexpr int MODE_VIEW = 0x0010;
constexpr int MODE_OVER = 0x0020;
constexpr int MODE_MAGIC = 0x0040;
constexpr int MODE_CRYPT = 0x0080;
constexpr int MODE_ASAVE = 0x0100;
constexpr int MODE_REP = 0x0200;
constexpr int MODE_COUNT = 10;
extern const char* const mode_names[MODE_COUNT];
constexpr const char* mode_letters = "WCSEVOMYAR";

// A buffer name shows at most this many characters.
constexpr size_t BUFFER_NAME_LIMIT = 31;

// The buffer's file as it was on disk when last read or written, so that a
// save notices when another program has changed it since.
struct DiskStamp {
  bool known = false;
  bool existed = false;
  std::string file_name;  // the name it was taken under
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;
};

struct Buffer {
  Buffer* next = nullptr;
  Position point;  // saved while no window shows the buffer
  Marks marks{};   // saved likewise
  int first_column = 0;
  Line* header = nullptr;           // owned, with the whole ring
  Line* narrowed_top = nullptr;     // the lines narrowing hid above, a chain of their own
  Line* narrowed_bottom = nullptr;  // and below
  bool active = true;
  int window_count = 0;
  int exec_count = 0;
  int flags = 0;
  int modes = 0;
  std::string file_name;
  std::string name;
  std::string crypt_key;
  bool crlf = false;  // every line of the file read ended in CR LF: write them so again
  // The file read ended without a line end: its last line, whatever that
  // line is now, is written without one again.
  bool no_final_line_end = false;
  DiskStamp disk;
  UndoLog undo;
  JournalLog journal;
  SyntaxTreeHandle syntax;  // for colouring, made when first drawn
  // The file name the colouring's language was last chosen for: while it
  // stays the same, drawing the buffer does not look it up again ("" has
  // none).
  std::string syntax_chosen_for;

  Buffer();
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Frees the lines a narrowing hid, and the buffer is narrowed no more.
  void drop_hidden_lines();
  Line* first_line() const { return header->next; }
  bool empty() const { return header->next == header; }
  // All lines as text, each followed by '\n'; for tests and listings.
  std::string text() const;
  int line_count() const;
};

// The number of a line, 1 for the first; a line not in the buffer (the
// header among them) numbers the lines plus 1.
int line_number(const Buffer& buffer, const Line* line);

// Window update flags.
constexpr int WINDOW_FORCE = 0x01;
constexpr int WINDOW_MOVE = 0x02;
constexpr int WINDOW_EDIT = 0x04;
constexpr int WINDOW_HARD = 0x08;
constexpr int WINDOW_MODE = 0x10;
constexpr int WINDOW_COLOR = 0x20;

struct Window {
  Window* next = nullptr;
  Buffer* buffer = nullptr;
  Line* top_line = nullptr;
  Position point;
  Marks marks{};
  int top_row = 0;
  int rows = 0;
  int force_row = 0;
  int flags = 0;
  int foreground = 7;
  int background = 0;
  int first_column = 0;
};

// How many lines of its buffer a window shows above its point: 0 when point
// is on the top line. Counted to the header when point is not below the top.
int lines_above_point(const Window& window);

struct Screen {
  Screen* next = nullptr;
  Window* first_window = nullptr;  // owned, with the rest of the stack
  Window* current_window = nullptr;
  std::string name;
  int row_origin = 0;
  int col_origin = 0;
  int rows = 0;
  int cols = 0;
  // It was as tall or as wide as the terminal when it was last left: it is
  // again when it comes back, whatever the terminal's size is then.
  bool full_height = true;
  bool full_width = true;

  Screen() = default;
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
};

// Command flags: what the previous command was.
constexpr int CMD_LINE_MOVE = 0x01;
constexpr int CMD_KILL = 0x02;
constexpr int CMD_SEARCH = 0x04;
constexpr int CMD_YANK = 0x08;

// Colour names; the index is the colour number.
constexpr int COLOUR_COUNT = 16;
extern const char* const colour_names[COLOUR_COUNT];

}  // namespace bp
