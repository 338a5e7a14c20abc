// Editing a buffer of 1,000,000 lines (80 MB): the time per keystroke for
// typing, Enter, Backspace and ^K at the start, the middle and the end, each
// with the display update the command loop makes after it; then the big
// operations (killing and yanking half the buffer, filling a 1 MB paragraph,
// detabbing the whole buffer, a 10 MB bracketed paste), next to the time to
// read the same text. Typing is measured with and without the journal of
// unsaved edits, and so is the first change of a 1 GB file (1 MB in CI's
// small mode), which must cost no copy of the file.
//
//   edit_bench [DIRECTORY]   (default /tmp; needs about 100 MB free)
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include <algorithm>
#include <deque>

#include "commands/editing.h"
#include "commands/kill_ring_commands.h"
#include "commands/motion.h"
#include "commands/regions.h"
#include "commands/words.h"
#include "core/command_loop.h"
#include "core/startup.h"
#include "display/display.h"
#include "files/file_commands.h"
#include "files/journal.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "quiet_console.h"
#include "system/key_decoder.h"
#include "text/journal_log.h"
#include "timing.h"

namespace {

using bench_support::scaled;
using bench_support::seconds_of;

const int LINES = scaled(1000000);

void write_lines(const std::string& path, bool with_tabs) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  for (int i = 0; i < LINES; ++i) {
    line = with_tabs ? "\tline\t" : "line ";
    line += std::to_string(i);
    while (line.size() < 79) line += static_cast<char>('a' + line.size() % 26);
    out << line << '\n';
  }
}

// Microseconds per key, over keys presses, each followed by what the
// command loop does after a command: the journal written, the display updated.
double per_key(bp::Editor& ed, bp::KeyCode key, int presses) {
  double total = seconds_of([&] {
    for (int i = 0; i < presses; ++i) {
      bp::ignore(bp::execute_key(ed, key, false, 1));
      bp::write_journals(ed);
      bp::update_display(ed, false);
    }
  });
  return total / presses * 1e6;
}

// A terminal sending what is typed into it as a pseudo-terminal hands it
// over, 4 KB a read, with all of it there at once, as in a fast paste.
class TypingConsole : public bench_support::QuietConsole {
 public:
  explicit TypingConsole(std::string bytes) : bytes_(std::move(bytes)) {}
  bp::InputEvent read_event() override {
    while (events_.empty() && read_more() > 0) {}
    if (events_.empty()) return QuietConsole::read_event();
    bp::InputEvent event = events_.front();
    events_.pop_front();
    return event;
  }
  bool read_paste(std::string& piece) override {
    return decoder_.read_paste(piece, [this](bool wait) -> size_t {
      size_t read = read_more();
      if (read == 0 && wait) decoder_.timeout(events_);
      return read;
    });
  }

 private:
  // Decodes the next 4 KB, as a read of the pseudo-terminal would; the bytes read.
  size_t read_more() {
    size_t count = std::min<size_t>(4096, bytes_.size() - at_);
    decoder_.feed(reinterpret_cast<const unsigned char*>(bytes_.data() + at_), count, events_);
    at_ += count;
    return count;
  }
  std::string bytes_;
  size_t at_ = 0;
  bp::KeyDecoder decoder_;
  std::deque<bp::InputEvent> events_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : "/tmp";
  std::string plain = directory + "/brindlepen-edit-bench.txt";
  std::string tabbed = directory + "/brindlepen-edit-bench-tabs.txt";
  write_lines(plain, false);
  write_lines(tabbed, true);

  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  double read_seconds = seconds_of([&] { bp::ignore(bp::read_into_buffer(ed, plain, false)); });
  std::printf("%d lines of 80 bytes: read into the buffer in %.3f s\n\n", LINES, read_seconds);

  std::printf("microseconds per key, with the display update after it\n");
  std::printf("  %-8s %10s %10s %10s %10s\n", "where", "type x", "Enter", "Backspace", "^K");
  const struct {
    const char* name;
    int line;
  } places[] = {{"start", 1}, {"middle", LINES / 2}, {"end", LINES}};
  for (const auto& place : places) {
    bp::ignore(bp::goto_line(ed, true, place.line));
    bp::update_display(ed, true);
    double type = per_key(ed, 'x', scaled(2000));
    double enter = per_key(ed, bp::ctrl_key('M'), scaled(2000));
    double backspace = per_key(ed, bp::ctrl_key('?'), scaled(2000));
    double kill = per_key(ed, bp::ctrl_key('K'), scaled(2000));
    std::printf("  %-8s %10.2f %10.2f %10.2f %10.2f\n", place.name, type, enter, backspace, kill);
  }

  bp::ignore(bp::goto_line(ed, true, LINES / 4));
  bp::ignore(bp::set_mark(ed, false, 1));
  bp::ignore(bp::goto_line(ed, true, LINES / 4 * 3));
  ed.last_command_flags = 0;
  double kill = seconds_of([&] { bp::ignore(bp::kill_region(ed, false, 1)); });
  double yank = seconds_of([&] { bp::ignore(bp::yank(ed, false, 1)); });
  std::printf("\nkill-region of %d lines: %.3f s; yank it back: %.3f s\n", LINES / 2, kill, yank);

  bp::ignore(bp::read_into_buffer(ed, tabbed, false));
  bp::ignore(bp::set_mark(ed, false, 1));
  bp::ignore(bp::end_of_file(ed, false, 1));
  double detab = seconds_of([&] { bp::ignore(bp::detab_region(ed, false, 1)); });
  int64_t tabs_left = 0;
  for (bp::Line* line = ed.current_buffer->first_line(); line != ed.current_buffer->header; line = line->next)
    for (int i = 0; i < line->used(); ++i) tabs_left += line->at(i) == '\t';
  std::printf("detab-region of the whole buffer (2 tabs a line): %.3f s (%lld tabs left)\n", detab,
              static_cast<long long>(tabs_left));

  // A 1 MB paragraph: 12,500 lines of words.
  ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
  {
    std::ofstream out(plain, std::ios::binary);
    for (int i = 0; i < scaled(12500); ++i)
      out << "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor\n";
  }
  bp::ignore(bp::read_into_buffer(ed, plain, false));
  double read_paragraph = seconds_of([&] { bp::ignore(bp::read_into_buffer(ed, plain, false)); });
  double fill = seconds_of([&] { bp::ignore(bp::fill_paragraph(ed, false, 1)); });
  std::printf("fill-paragraph of a 1 MB paragraph: %.3f s (reading it: %.3f s), %d lines after\n", fill, read_paragraph,
              ed.current_buffer->line_count());

  // A 10 MB paste into a CMODE and WRAP buffer: the bracketed bytes decoded
  // as the console reads them (4 KB at a time), inserted piece by piece as
  // one change and drawn once, next to reading the same text from a file.
  std::string text;
  for (int i = 0; i < scaled(125000); ++i) {
    std::string line = "\tline " + std::to_string(i) + " {x[i] = y;}";
    while (line.size() < 79) line += static_cast<char>('a' + line.size() % 26);
    text += line + "\n";
  }
  std::ofstream(plain, std::ios::binary | std::ios::trunc) << text;
  ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
  double read_paste_text = seconds_of([&] { bp::ignore(bp::read_into_buffer(ed, plain, false)); });
  bp::update_display(ed, true);
  // The target for a paste is reading the text plus one redraw: a whole
  // screen drawn anew, as after ^L.
  double redraw = 0;
  bool pasted_whole = true;
  std::string journal_directory = directory + "/brindlepen-edit-bench-journal";
  ::mkdir(journal_directory.c_str(), 0700);
  auto time_paste = [&](bool journal) {
    TypingConsole terminal("\x1b[200~" + text + "\x1b[201~");
    bp::Editor pasting(terminal);
    bp::ignore(bp::create_editor_state(pasting));
    pasting.journal.directory = journal ? journal_directory : "";
    pasting.journal.active = journal;
    pasting.current_buffer->modes |= bp::MODE_CMODE | bp::MODE_WRAP;
    bp::update_display(pasting, true);
    double paste = seconds_of([&] {
      if (bp::read_key(pasting) == bp::KEY_PASTE) bp::ignore(bp::insert_paste(pasting));
      bp::write_journals(pasting);
      bp::update_display(pasting, false);
    });
    redraw = seconds_of([&] {
      bp::mark_screen_garbage(pasting);
      bp::update_display(pasting, true);
    });
    pasted_whole &= pasting.current_buffer->text() == text + "\n";
    bp::set_journalling(pasting, false);
    return paste;
  };
  double paste = time_paste(false);
  double journalled_paste = time_paste(true);
  std::printf(
      "a paste of %zu bytes (decoded, inserted, drawn): %.4f s (reading it: %.4f s, a whole redraw: %.6f s)%s; "
      "with the journal kept: %.4f s\n",
      text.size(), paste, read_paste_text, redraw, pasted_whole ? "" : " TEXT DIFFERS", journalled_paste);

  // Typing with the journal kept, against without: 50 keys and as many
  // Backspaces at a time, the best of twenty runs each, taken in turn so
  // that the machine's load falls on both alike.
  {
    double best[2] = {1e9, 1e9};
    write_lines(plain, false);
    ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
    bp::ignore(bp::read_into_buffer(ed, plain, false));
    bp::ignore(bp::goto_line(ed, true, LINES / 2));
    bp::update_display(ed, true);
    for (int round = 0; round < 20; ++round) {
      for (int with = 0; with < 2; ++with) {
        ed.journal.directory = with ? journal_directory : "";
        ed.journal.active = with != 0;
        best[with] = std::min(best[with], per_key(ed, 'x', 50));
        per_key(ed, bp::ctrl_key('?'), 50);
      }
    }
    bp::sync_journals(ed);
    std::printf("\ntyping x in the middle: %.2f us a key without the journal, %.2f us with it (%+.1f%%)\n", best[0],
                best[1], (best[1] / best[0] - 1) * 100);
    bp::set_journalling(ed, false);
    ed.settings.journal = true;
  }

  // The checksum of a snapshot or a paste journalled whole: 10 MB.
  {
    std::string snapshot(static_cast<size_t>(scaled(10 << 20)), ' ');
    for (size_t i = 0; i < snapshot.size(); ++i) snapshot[i] = static_cast<char>('a' + i % 23);
    double best = 1e9;
    uint32_t crc = 0;
    for (int round = 0; round < 5; ++round) best = std::min(best, seconds_of([&] { crc = bp::crc32_of(snapshot); }));
    std::printf("CRC-32 of a %zu byte snapshot: %.2f ms (%08x)\n", snapshot.size(), best * 1e3, crc);
  }

  // The first change of a 1 GB file: reading it costs what it costs; the
  // change writes the journal's header and one record, no copy.
  {
    std::string huge = directory + "/brindlepen-edit-bench-1g.txt";
    {
      std::ofstream out(huge, std::ios::binary);
      std::string line(1023, 'q');
      for (int i = 0; i < scaled(1 << 20); ++i) out << line << '\n';
    }
    bp::Editor big(console);
    bp::ignore(bp::create_editor_state(big));
    big.journal.directory = journal_directory;
    big.journal.active = true;
    double read = seconds_of([&] { bp::ignore(bp::read_into_buffer(big, huge, false)); });
    bp::update_display(big, true);
    double first = seconds_of([&] {
      bp::ignore(bp::execute_key(big, 'x', false, 1));
      bp::write_journals(big);
      bp::update_display(big, false);
    });
    double second = seconds_of([&] {
      bp::ignore(bp::execute_key(big, 'x', false, 1));
      bp::write_journals(big);
      bp::update_display(big, false);
    });
    std::printf("a file of %d MB: read in %.3f s; its first change, journal made: %.6f s; the next: %.6f s\n",
                scaled(1 << 20) >> 10, read, first, second);
    bp::set_journalling(big, false);
    ::unlink(huge.c_str());
  }
  ::rmdir(journal_directory.c_str());

  ::unlink(plain.c_str());
  ::unlink(tabbed.c_str());
  return 0;
}
