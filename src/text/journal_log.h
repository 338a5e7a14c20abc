// A buffer's journal of unsaved edits, as the line primitives keep it, and
// the form its records take on disk.
//
// Every change of a buffer's text is noted here as it happens, at its
// place in the whole buffer (lines a narrowing hides above count), and
// leaves memory only when the command loop writes the notes out after the
// command: a journal file holds a header naming the file and its state as
// read, then the changes made to that text since, so replaying them on the
// file gives the text the screen showed. Where the text did not come from
// its file (a buffer with no file filled from outside, a truncated read),
// the journal holds the whole text first, as a snapshot.
//
// A record is its length (4 bytes), a CRC-32 of what follows the checksum
// (4 bytes), a kind (1 byte), a line (8 bytes), an offset (4 bytes) and
// its text, numbers little-endian; length counts kind, line, offset and
// text. A record cut short or failing its checksum ends the journal; zeros
// from there to the end are space reserved ahead, not a damaged record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

struct TextState;
struct Buffer;

// The first bytes of every journal file.
constexpr std::string_view JOURNAL_MAGIC = "BRINDLEPEN JOURNAL 1\n";

enum class JournalKind : unsigned char {
  header = 'H',     // the text: "name=value" lines
  insertion = 'I',  // text put in at line and offset; a CR is a line break
  deletion = 'D',   // text taken out there
  snapshot = 'S',   // the whole text starts: lines, each ended by LF
  more = 'T',       // the snapshot goes on
};

struct JournalRecord {
  JournalKind kind = JournalKind::header;
  int64_t line = 0;
  int offset = 0;
  std::string text;
};

uint32_t crc32_of(std::string_view bytes);
void encode_journal_record(std::string& out, JournalKind kind, int64_t line, int offset, std::string_view text);

// What a journal file holds: its records, up to the first that is cut
// short or damaged.
struct JournalContents {
  bool is_journal = false;             // the magic and a header came first
  std::vector<JournalRecord> records;  // after the header
  std::string header;
  bool torn = false;  // bytes at the end that are no whole record were dropped
};
JournalContents decode_journal(std::string_view bytes);

// A header's value of that name ("" when missing). Values keep every byte
// but LF and backslash, which go as "\n" and "\\".
std::string header_value(std::string_view header, std::string_view name);
void add_header_value(std::string& header, std::string_view name, std::string_view value);

struct JournalLog {
  JournalLog() = default;
  ~JournalLog();  // an orderly end removes the file: nothing is left to recover
  JournalLog(const JournalLog&) = delete;
  JournalLog& operator=(const JournalLog&) = delete;

  std::string pending;   // records not yet written
  bool changed = false;  // the text changed since the last write
  // The text is not its file's as read: the journal starts with the whole text.
  bool needs_snapshot = false;
  int64_t hidden_above = 0;  // lines a narrowing hides above the text in view
  int64_t text_size = 0;     // about the bytes of the text, for compaction
  int fd = -1;               // the journal file, locked while it is open
  std::string path;
  int64_t written = 0;  // bytes of records in the file
  // The file's space reserved ahead, mapped shared: records are copied in
  // with no system call, and reach the page cache as a write would.
  char* map = nullptr;
  int64_t reserved = 0;
  bool map_refused = false;  // reserving or mapping failed: records go by write
  int64_t started = 0;       // when its first change was made, in seconds
  // The file was just read: an ended editor's journal for it is looked for
  // once a window shows the buffer.
  bool recovery_due = false;

  bool open() const { return fd >= 0; }
  // Gives the mapping back; with refused, records go by write from now on.
  void unmap(bool refused);
  // Closes and removes the file and forgets everything not written.
  void discard();
};

// The journal as the whole editor keeps it.
struct EditorJournal {
  bool active = false;       // journals are kept: a safe directory, and $journal
  std::string directory;     // where; none (as in a test's editor) keeps none
  int64_t sync_due_ns = 0;   // when written records must be durable (0: none waits)
  int serial = 0;            // the last number a journal file name took
  bool new_entries = false;  // a journal was made or removed since the directory was last made durable
};

// Notes a change the primitives made to the current buffer.
void journal_change(TextState& ed, bool insertion, int64_t line, int offset, std::string_view text);
// The buffer's text now comes from outside the primitives, or is emptied.
void journal_text_replaced(Buffer& buffer, bool emptied);

}  // namespace bp
