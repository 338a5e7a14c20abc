// A fresh editor driven through its real command loop by scripted keys.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "input/editor_record.h"
#include "screen_model.h"
#include "system/console.h"
#include "system/key_decoder.h"

namespace bp {

// A failed expectation names the status rather than showing its bytes.
inline void PrintTo(Status status, std::ostream* out) {
  *out << (status == TRUE ? "TRUE" : status == FALSE ? "FALSE" : status == ABORT ? "ABORT" : "?");
}

}  // namespace bp

namespace bp::test {

// Feeds input, scripted as the values a keyboard macro keeps, an event at a
// time, and collects every output byte. Reading past the
// script gives the abort key and counts a starvation, so a command that
// asks for more than the test typed ends instead of hanging.
class ScriptedConsole : public Console {
 public:
  bool open() override { return opens_ok; }
  void close() override { closed = true; }
  void write(const char* data, size_t count) override {
    output.append(data, count);
    if (after_write) after_write();
  }
  InputEvent read_event() override;
  // A paste typed without its end marker ends where the script does, as
  // after the terminal's silence.
  // The bursts in paste_bursts come one at a time, each when all before it
  // has been read.
  bool read_paste(std::string& piece) override {
    return decoder.read_paste(piece, [this](bool wait) -> size_t {
      std::deque<InputEvent> none;
      if (!wait) return 0;
      if (paste_bursts.empty()) {
        decoder.timeout(none);
        return 0;
      }
      std::string burst = std::move(paste_bursts.front());
      paste_bursts.pop_front();
      decoder.feed(reinterpret_cast<const unsigned char*>(burst.data()), burst.size(), none);
      return burst.size();
    });
  }
  bool event_waiting() override { return typed_ahead && !input.empty(); }
  bool size(int& rows, int& cols) override {
    rows = terminal_rows;
    cols = terminal_cols;
    return true;
  }
  bool take_resize(int& rows, int& cols) override {
    if (!resized) return false;
    resized = false;
    return size(rows, cols);
  }
  // The terminal changes size; the editor notices at its next update.
  void resize(int rows, int cols) {
    terminal_rows = rows;
    terminal_cols = cols;
    resized = true;
  }
  void hand_over() override {
    ++handed_over;
    output += "<handed over>";
  }
  void take_back(bool wait_for_key) override {
    if (wait_for_key) read_event();
    output += "<taken back>";
    resized = true;
  }

  std::deque<unsigned char> input;
  // Turns what a terminal sends (pastes among it) into input; see
  // Session::type_terminal.
  KeyDecoder decoder;
  std::deque<std::string> paste_bursts;  // the rest of a paste, sent while it is read
  std::string output;
  int starved = 0;
  bool opens_ok = true;
  bool closed = false;
  int terminal_rows = 25;
  int terminal_cols = 80;
  bool resized = false;
  int handed_over = 0;
  // False: the scripted keys count as typed only when read, after what
  // came before them was drawn.
  bool typed_ahead = true;
  // Called as the editor reads each byte, when all it drew has been sent:
  // what the user sees while it waits for a key.
  std::function<void()> before_read;
  // Called after each write of output, when it has been added.
  std::function<void()> after_write;
};

// The input bytes of decoded events, as a keyboard macro keeps them.
std::string event_bytes(const std::deque<InputEvent>& events);

// Turns key names into input bytes: "C-x" control, "M-x" ESC then x, "ESC",
// "RET", "TAB", "SPC", "DEL", "C-SPC", "F1".."F12", "S-F1"; any other word
// is typed a character at a time.
std::string key_bytes(const std::string& keys);

class Session {
 public:
  // Starts an editor whose "main" holds these lines, point at the first.
  explicit Session(std::vector<std::string> lines = {}, int rows = 25, int cols = 80);

  // Runs the command line, as start-up does after building the first state.
  void start(const std::vector<std::string>& arguments);
  // Types keys through the command loop until they are used up or the editor exits.
  void type(const std::string& keys);
  // Types text literally, one key per byte.
  void type_text(const std::string& text);
  // Types bytes as a terminal sends them, through the key decoder: escape
  // sequences and bracketed pastes are decoded as the real console does.
  void type_terminal(const std::string& bytes);

  Buffer& buffer() { return *ed.current_buffer; }
  std::string text() { return ed.current_buffer->text(); }
  // Point as (line number from 1, byte offset); the end of the buffer is past the last line.
  std::pair<int, int> point();
  std::pair<int, int> position(const Position& p);
  std::string message() { return ed.message.last_message; }
  std::string kill_text() { return ed.kill_ring.current().text(); }
  // Output collected since the last call.
  std::string take_output();
  // Updates the display as the command loop would before the next key, with
  // the work it does when no key comes (the parse for colouring), and
  // returns the terminal as rendered.
  ScreenModel& show();
  // Renders what has been sent so far, without an update.
  ScreenModel& screen();

  ScriptedConsole console;
  Editor ed;
  ScreenModel model;

 private:
  size_t rendered_ = 0;
};

using Pos = std::pair<int, int>;

// The value of a macro expression, as "set %r EXPRESSION" leaves it.
std::string value_of(Session& s, const std::string& expression);

// The states a row of the screen went through while this lives: the row as
// the terminal showed it after each write of the editor's output.
class RowHistory {
 public:
  RowHistory(Session& s, int row);
  ~RowHistory();
  RowHistory(const RowHistory&) = delete;
  RowHistory& operator=(const RowHistory&) = delete;

  struct State {
    size_t output_size;  // the session's output collected by then
    std::string text;
  };
  // The first state from index from on whose row holds text (its trailing
  // blanks do not show on a row); npos when none does.
  size_t find(const std::string& text, size_t from = 0) const;
  bool showed(const std::string& text) const { return find(text) != std::string::npos; }

  std::vector<State> states;

 private:
  Session& s_;
  int row_;
};

// True when every point, mark and top line of every window is on its
// buffer's ring and within its line, the rings are closed, and the windows
// are stacked without gaps.
bool records_whole(Editor& ed);

}  // namespace bp::test
