/*
 * Writes a buffer's edits as checksummed records and reads a journal file back into them.
 * encode_journal_record appends one record to a string such as JournalLog::pending, with crc32_of
 * over the record's body. decode_journal walks a whole file, takes the first record as the header,
 * and stops at the first record that is short or fails its checksum. add_header_value builds the
 * header's escaped name=value lines and header_value reads them. journal_change queues each change
 * of the current buffer; journal_text_replaced resets a buffer's log when its text comes from
 * elsewhere.
 */
#include "text/journal_log.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "system/journal_files.h"
#include "text/text_state.h"

namespace bp {

namespace {

// Eight tables, so CRC-32 takes eight bytes a step: a snapshot of a large
// text is checksummed as fast as it is copied. The values are those of the
// byte-at-a-time method, so journals written before still read.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

CrcTables make_crc_tables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // This is the reflected CRC-32 polynomial, taken one bit per step, so tables[0][i] is the
    // one-byte update for byte i.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t t = 1; t < 8; ++t) tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
  return tables;
}

// The record starts with its length and CRC fields, and the body with kind, line and offset. A
// record with text "ab" therefore takes 8 + 13 + 2 = 23 bytes and stores 15 as its length.
constexpr size_t RECORD_HEAD = 4 + 4;
constexpr size_t BODY_HEAD = 1 + 8 + 4;

void store_le(char* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t get_le(std::string_view bytes, size_t at, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i)
    value |= uint64_t{static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)])} << (8 * i);
  return value;
}

bool all_zeros(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

}  // namespace

uint32_t crc32_of(std::string_view bytes) {
  static const CrcTables tables = make_crc_tables();  // constant, not editor state
  const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  uint32_t c = 0xFFFFFFFFu;
  for (; left >= 8; left -= 8, at += 8) {
    // The running CRC is folded into the first four bytes. Those bytes lie furthest from the end
    // of the 8-byte block, so they go through tables 7 to 4, and high's bytes through tables 3 to
    // 0.
    uint32_t low = c ^ (uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24);
    uint32_t high = uint32_t{at[4]} | uint32_t{at[5]} << 8 | uint32_t{at[6]} << 16 | uint32_t{at[7]} << 24;
    c = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24] ^
        tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^ tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
  }
  for (; left > 0; --left, ++at) c = tables[0][(c ^ *at) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// One resize and fixed places: this runs after every change.
void encode_journal_record(std::string& out, JournalKind kind, int64_t line, int offset, std::string_view text) {
  size_t start = out.size();
  out.resize(start + RECORD_HEAD + BODY_HEAD + text.size());
  char* record = out.data() + start;
  store_le(record, BODY_HEAD + text.size(), 4);
  char* body = record + RECORD_HEAD;
  body[0] = static_cast<char>(kind);
  store_le(body + 1, static_cast<uint64_t>(line), 8);
  // A negative offset is stored as its 32-bit two's complement, and decode_journal sign-extends it
  // back through int32_t.
  store_le(body + 9, static_cast<uint32_t>(offset), 4);
  if (!text.empty()) std::memcpy(body + BODY_HEAD, text.data(), text.size());
  store_le(record + 4, crc32_of(std::string_view(body, BODY_HEAD + text.size())), 4);
}

JournalContents decode_journal(std::string_view bytes) {
  JournalContents contents;
  // Without the magic nothing is read: is_journal and torn both stay false.
  if (bytes.substr(0, JOURNAL_MAGIC.size()) != JOURNAL_MAGIC) return contents;
  size_t at = JOURNAL_MAGIC.size();
  bool first = true;
  while (at < bytes.size()) {
    if (bytes.size() - at < RECORD_HEAD + BODY_HEAD) break;
    uint64_t length = get_le(bytes, at, 4);
    uint32_t crc = static_cast<uint32_t>(get_le(bytes, at + 4, 4));
    // A length below the body's fixed part, or one running past the end of the bytes, stops the
    // walk as a checksum mismatch does.
    if (length < BODY_HEAD || length > bytes.size() - at - RECORD_HEAD) break;
    std::string_view body = bytes.substr(at + RECORD_HEAD, static_cast<size_t>(length));
    if (crc32_of(body) != crc) break;
    JournalRecord record;
    record.kind = static_cast<JournalKind>(body[0]);
    record.line = static_cast<int64_t>(get_le(body, 1, 8));
    record.offset = static_cast<int>(static_cast<int32_t>(get_le(body, 9, 4)));
    record.text.assign(body.substr(BODY_HEAD));
    at += RECORD_HEAD + static_cast<size_t>(length);
    if (first) {
      // A first record that is not a header means the bytes are no journal. The contents come back
      // empty, with torn still false.
      if (record.kind != JournalKind::header) return contents;
      contents.is_journal = true;
      contents.header = std::move(record.text);
      first = false;
      continue;
    }
    contents.records.push_back(std::move(record));
  }
  // Space the editor reserved ahead and had not filled yet reads as zeros:
  // no record was cut there.
  contents.torn = at < bytes.size() && !all_zeros(bytes.substr(at));
  return contents;
}

std::string header_value(std::string_view header, std::string_view name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(at, end - at);
    // Only a line that starts with the name followed by "=" matches, and the first such line wins.
    // So the name "ab" does not match the line "abc=1".
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=') {
      std::string value;
      std::string_view raw = line.substr(name.size() + 1);
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
          // A backslash before n gives LF, and before any other byte gives that byte. A lone
          // backslash at the end of the value is kept as it is.
          value += raw[i + 1] == 'n' ? '\n' : raw[i + 1];
          ++i;
        } else {
          value += raw[i];
        }
      }
      return value;
    }
    at = end + 1;
  }
  return "";
}

void add_header_value(std::string& header, std::string_view name, std::string_view value) {
  header.append(name);
  header += '=';
  for (char c : value) {
    // The backslash is doubled so that a literal backslash-n in a value is not read back by
    // header_value as LF.
    if (c == '\n') header += "\\n";
    else if (c == '\\') header += "\\\\";
    else header += c;
  }
  header += '\n';
}

JournalLog::~JournalLog() { discard(); }

void JournalLog::unmap(bool refused) {
  unmap_file(map, reserved);
  map = nullptr;
  reserved = 0;
  map_refused = refused;
}

void JournalLog::discard() {
  unmap(false);
  if (fd >= 0) {
    ::unlink(path.c_str());  // while the lock is held: nobody takes it for an ended editor's
    ::close(fd);
  }
  fd = -1;
  path.clear();
  written = 0;
  pending.clear();
  changed = false;
}

void journal_change(TextState& ed, bool insertion, int64_t line, int offset, std::string_view text) {
  if (!ed.journal.active) return;
  Buffer& buffer = *ed.current_buffer;
  JournalLog& log = buffer.journal;
  // started is set only by the first change, and journal_text_replaced clears it again.
  if (log.started == 0) log.started = wall_seconds();
  log.changed = true;
  log.text_size += insertion ? static_cast<int64_t>(text.size()) : -static_cast<int64_t>(text.size());
  // A buffer under CRYPT never has its text written in the clear; a text
  // kept whole anyway gives no use to the changes.
  if (buffer.modes & MODE_CRYPT) {
    log.needs_snapshot = true;
    log.pending.clear();
    return;
  }
  // While a snapshot is still needed and no file is open, no record is queued; only the counters
  // above are updated.
  if (log.needs_snapshot && !log.open()) return;
  // The line is numbered in the whole buffer by adding the lines a narrowing hides above the view.
  encode_journal_record(log.pending, insertion ? JournalKind::insertion : JournalKind::deletion,
                        line + log.hidden_above, offset, text);
}

void journal_text_replaced(Buffer& buffer, bool emptied) {
  JournalLog& log = buffer.journal;
  log.discard();
  // A text filled from outside has to be written whole before any change can follow it; an emptied
  // text has nothing to snapshot.
  log.needs_snapshot = !emptied;
  log.hidden_above = 0;
  log.text_size = 0;
  log.started = 0;
}

}  // namespace bp
