// A soak run: random keys typed into the editor through its real command
// loop on a scripted console, weighted toward editing, windows, screens,
// keyboard macros, search and undo. After every key the records must be
// whole; at the end, undoing every step in "main" must give its starting
// text back. Built in a sanitizer build (BRINDLEPEN_SANITIZE or the fuzz
// build), an overflow or a use after free stops the run with its report.
//
//   soak_bench [KEYS [SEED]]   (defaults 100000 and 1)
//
// Prints the keys typed, the time taken and the failures (0 when sound);
// exits 1 on a failure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "../tests/session.h"
#include "text/buffers.h"
#include "timing.h"

namespace {

struct Weighted {
  const char* keys;
  int weight;
};

// Whole commands (a prompt's reply included), none that leaves, runs a
// program or touches a file. "A-" is an Alt key group, typed raw.
const Weighted pool[] = {
    // Typing and editing.
    {"a", 40},
    {"b", 20},
    {"SPC", 15},
    {"RET", 12},
    {"TAB", 6},
    {"DEL", 10},
    {"C-d", 10},
    {"C-k", 8},
    {"C-y", 8},
    {"M-y", 3},
    {"C-w", 3},
    {"M-w", 3},
    {"M-d", 4},
    {"M-C-h", 3},
    {"C-t", 3},
    {"C-o", 3},
    {"M-q", 1},
    {"M-u", 2},
    {"M-l", 2},
    {"M-c", 2},
    {"C-x C-u", 1},
    {"C-x C-l", 1},
    {"C-x C-o", 2},
    {"C-x C-t", 2},
    {"C-u 3 a", 2},
    {"C-u 3 C-k", 1},
    {"C-u C-f", 2},
    {"ESC - C-k", 1},
    {"C-c", 2},
    {"x", 10},
    // Motion.
    {"C-a", 8},
    {"C-b", 10},
    {"C-e", 8},
    {"C-f", 10},
    {"C-n", 12},
    {"C-p", 12},
    {"M-<", 3},
    {"M->", 3},
    {"M-f", 4},
    {"M-b", 4},
    {"C-v", 3},
    {"C-z", 3},
    {"M-SPC", 4},
    {"C-x C-x", 3},
    {"M-)", 2},
    {"M-(", 2},
    // Windows.
    {"C-x 2", 4},
    {"C-x 1", 2},
    {"C-x 0", 3},
    {"C-x o", 4},
    {"C-x p", 3},
    {"C-x ^", 2},
    {"C-x C-z", 2},
    {"C-x C-n", 2},
    {"C-x C-p", 2},
    {"M-C-v", 2},
    {"M-C-z", 2},
    {"C-l", 2},
    {"M-C-l", 1},
    // Screens: find (make) one, cycle, list, delete.
    {"A-F two RET", 2},
    {"A-F three RET", 1},
    {"A-C", 3},
    {"A-D two RET", 1},
    {"A-F MAIN RET", 2},
    // Keyboard macros: record a few keys, play them back.
    {"C-x ( a C-f C-k C-x )", 2},
    {"C-x e", 3},
    {"C-u 3 C-x e", 1},
    // Search, forward and back, plain and MAGIC.
    {"C-s a ESC", 4},
    {"C-r b ESC", 4},
    {"C-s xa ESC", 2},
    {"M-x add-mode RET magic RET", 1},
    {"M-x delete-mode RET magic RET", 1},
    {"C-s [ab]+ ESC", 2},
    {"C-r ^a ESC", 2},
    {"M-C-r a ESC b ESC y n !", 1},
    // Pastes ("P:" and the text, as the terminal brackets it): in a line,
    // across lines ending each way, in a search prompt and an incremental
    // search, and recorded in a keyboard macro that the playbacks above replay.
    {"P:ab\ncd", 4},
    {"P:x\r\n\ty\rz\x1b[A", 2},
    {"C-s P:a\nb ESC", 1},
    {"C-x s P:a\xC3\xA9 DEL ESC", 1},
    {"C-x ( P:pq\n C-x )", 1},
    // Undo and redo.
    {"C-_", 8},
    {"M-C-_", 4},
    {"C-u 2 C-_", 2},
    {"C-g", 2},
};

// The values typed for keys: "A-X" as the Alt key group 0, 0x40, 'X';
// "P:text" as a bracketed paste of text, decoded as the terminal's console
// does (its text waits in the decoder for the paste key to be read); the
// rest by their names.
std::string typed_values(bp::test::Session& s, const std::string& keys) {
  std::string out;
  size_t start = 0;
  while (start < keys.size()) {
    size_t end = keys.find(' ', start);
    if (end == std::string::npos) end = keys.size();
    std::string word = keys.substr(start, end - start);
    if (word.size() == 3 && word.rfind("A-", 0) == 0) {
      out += std::string("\0\x40", 2) + word[2];
    } else if (word.rfind("P:", 0) == 0) {
      std::string bytes = "\x1b[200~" + word.substr(2) + "\x1b[201~";
      std::deque<bp::InputEvent> events;
      s.console.decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), events);
      out += bp::test::event_bytes(events);
    } else {
      out += bp::test::key_bytes(word);
    }
    start = end + 1;
  }
  return out;
}

size_t line_count(bp::Buffer& buffer) {
  size_t lines = 0;
  for (bp::Line* l = buffer.first_line(); l != buffer.header; l = l->next) ++lines;
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  long keys = argc > 1 ? std::atol(argv[1]) : 100000;
  unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1u;
  std::vector<int> weights;
  for (const Weighted& w : pool) weights.push_back(w.weight);
  std::mt19937 random(seed);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());

  bp::test::Session s({"first line of text", "\tindented", "", "last words here", "x"});
  bp::Buffer* main_buffer = s.ed.current_buffer;
  std::string start = s.text();
  int failures = 0;
  long done = 0;
  double seconds = bench_support::seconds_of([&] {
    for (; done < keys && failures == 0; ++done) {
      size_t choice = pick(random);
      s.type_text(typed_values(s, pool[choice].keys));
      if (done % 13 == 0) s.show();
      if (s.ed.exit_requested || !bp::test::records_whole(s.ed)) {
        std::fprintf(stderr, "records broken at key %ld (%s), seed %u\n", done, pool[choice].keys, seed);
        ++failures;
      }
      // The text is kept small, so that checking every record after each
      // key stays cheap: long texts are cut back, as one more undoable step.
      if (done % 64 == 0 && (line_count(*main_buffer) > 400 || main_buffer->text().size() > 40000))
        s.type("C-x 1 M-< C-u 200 C-k");
    }
  });
  if (failures == 0) {
    // Undo everything in main: the text it started with comes back.
    s.type_text(typed_values(s, "A-F MAIN RET C-x 1 M-x select-buffer RET main RET"));
    if (s.ed.current_buffer != main_buffer) {
      std::fprintf(stderr, "could not return to main\n");
      ++failures;
    } else {
      for (int round = 0; round < 1000 && !main_buffer->undo.done.empty(); ++round) s.type("C-u 100000 C-_");
      if (s.text() != start) {
        std::fprintf(stderr, "undoing everything did not give the start back, seed %u\n", seed);
        ++failures;
      }
    }
  }
  // Starved reads: a command that asked for more than its keys gave (the
  // abort key answers it); many of them would mean the pool types into prompts.
  std::printf("soak: %ld keys, seed %u, %.1f s, %d failures (%d starved reads, %zu undo steps left undone)\n", done,
              seed, seconds, failures, s.console.starved, main_buffer->undo.done.size());
  return failures == 0 ? 0 : 1;
}
