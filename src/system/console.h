// The terminal: bytes out from the terminal driver, input in as events.
//
// Input arrives already decoded, a whole key or mouse event at a time. The
// real Linux console and the scripted console of the tests both implement
// this.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "system/input_event.h"
#include "system/terminal_answers.h"
#include "system/terminal_description.h"

namespace bp {

// The sequences that take the screen and give it back and that switch the
// mouse reports, made by the terminal driver; an empty one is not sent.
struct ScreenControls {
  std::string enter;  // the alternate screen
  std::string leave;  // attributes reset, the main screen again
  std::string mouse_off;
  std::string mouse_presses;
  std::string mouse_moves;
  std::string paste_on;  // pasted text marked (bracketed paste)
  std::string paste_off;
};

class Console {
 public:
  virtual ~Console() = default;
  // What the terminal is, read before open(). A refused terminal has been
  // told to the user already; the keys of the description are decoded from
  // then on. A console with no terminal description says nothing and
  // leaves xterm's sequences in use.
  virtual TerminalDescription identify_terminal() { return {}; }
  // The sequences to use from open() on, also in the signal handlers.
  virtual void set_screen_controls(const ScreenControls& controls) { (void)controls; }
  // Takes over the terminal; false when there is no terminal to take.
  virtual bool open() = 0;
  // Gives the terminal back as it was found.
  virtual void close() = 0;
  // Sends a question (after open()) and waits up to timeout_ms for the
  // answers, ended by a cursor position report; keys typed meanwhile stay
  // to be read. A console that cannot ask answers nothing.
  virtual TerminalAnswers ask(const std::string& question, int timeout_ms) {
    (void)question;
    (void)timeout_ms;
    return {};
  }
  // Writes bytes at once; the driver buffers and calls this at its flush points.
  virtual void write(const char* data, size_t count) = 0;
  // The next input event; waits for one.
  virtual InputEvent read_event() = 0;
  // True when an event can be read without waiting.
  virtual bool event_waiting() = 0;
  // Called with the new size when the terminal is resized while the
  // editor waits for a key.
  virtual void set_resize_handler(std::function<void(int rows, int cols)> handler) { (void)handler; }
  // Called when the editor is ended from outside (the terminal has gone
  // away, a signal), after the terminal is given back and before the
  // program ends, with further ending signals held back: it saves what can
  // be saved. A fault never calls it.
  virtual void set_ending_handler(std::function<void()> handler) { (void)handler; }
  // A resize that has happened since the last call, if any.
  virtual bool take_resize(int& rows, int& cols) {
    (void)rows;
    (void)cols;
    return false;
  }
  // Waits up to timeout_ms for input; true as soon as an event can be read.
  virtual bool wait_for_input(int timeout_ms) {
    (void)timeout_ms;
    return event_waiting();
  }
  // Mouse reporting wanted: 0 off, 1 presses and releases, 2 all moves too.
  virtual void set_mouse_reporting(int mode) { (void)mode; }
  // Pasted text marked by the terminal, or arriving as typed keys.
  virtual void set_bracketed_paste(bool on) { (void)on; }
  // The next piece of the text of the paste whose KEY_PASTE event was read
  // last, as it arrives: false, with piece empty, once all of it has been
  // read. Pieces are read before the next event.
  virtual bool read_paste(std::string& piece) {
    piece.clear();
    return false;
  }
  // Lends the terminal to another program: as it was found (its own
  // mode, the main screen, no mouse reporting), with the editor's ending
  // signals still watched.
  virtual void hand_over() {}
  // Takes it back after the program: the editor's mode and screen again,
  // the size read anew and everything to be drawn. With wait_for_key, one
  // key is read (and dropped) first, while the program's output still shows.
  virtual void take_back(bool wait_for_key) { (void)wait_for_key; }
  // The terminal's size, when known.
  virtual bool size(int& rows, int& cols) {
    (void)rows;
    (void)cols;
    return false;
  }
};

}  // namespace bp
