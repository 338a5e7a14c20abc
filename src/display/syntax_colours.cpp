/*
 * Maps highlight capture names to terminal colours and applies them to a window's rows. The
 * editable table lives in display.syntax_colours; paint_window_rows turns it into capture_colours,
 * one colour per capture index of the buffer's language, and rebuilds that list only when the
 * language or the 256-colour depth changes, or when set_syntax_colour clears capture_colours_of.
 * Colouring needs the syntax setting and at least 8 terminal colours.
 */
#include "display/syntax_colours.h"

#include <algorithm>

#include "display/display.h"
#include "display/display_state.h"
#include "display/message_line.h"
#include "text/syntax.h"

namespace bp {

std::vector<SyntaxColour> default_syntax_colours() {
  return {
      {"comment", 2},             // GREEN
      {"string", 3},              // YELLOW
      {"string.special.key", 6},  // CYAN: a JSON object's keys
      {"escape", 9},              // LRED
      {"keyword", 5},             // MAGENTA
      {"preprocessor", 5},
      {"type", 6},  // CYAN
      {"constructor", 6},
      {"function", 12},  // LBLUE
      {"number", 1},     // RED
      {"constant", 1},
      {"label", 6},
      {"markup.heading", 13},  // LMAGENTA
      {"markup.raw", 3},
      {"markup.link", 6},
      {"tag", 6},
      {"punctuation.special", 9},
  };
}

int colour_of_capture(const std::vector<SyntaxColour>& table, std::string_view capture) {
  // Tries the name, then drops its last dotted part until one matches: "function.builtin" finds no
  // entry, then "function" gives 12; "markup.list" goes to "markup" and then returns -1. An exact
  // entry of -1 stops the search, so it hides a parent's colour.
  while (true) {
    for (const SyntaxColour& entry : table)
      if (entry.capture == capture) return entry.colour;
    size_t dot = capture.rfind('.');
    if (dot == std::string_view::npos) return -1;
    capture = capture.substr(0, dot);
  }
}

void set_syntax_colour(DisplayLayerState& ed, const std::string& capture, int colour) {
  std::vector<SyntaxColour>& table = ed.display.syntax_colours;
  auto at = std::find_if(table.begin(), table.end(), [&](const SyntaxColour& e) { return e.capture == capture; });
  // An existing entry is changed in place; a new capture is appended.
  if (at != table.end()) at->colour = colour;
  else table.push_back({capture, colour});
  // Clearing the cache makes the next paint rebuild the capture colours from the table.
  ed.display.capture_colours_of = nullptr;
  mark_all_windows(ed);
}

namespace {

bool colouring_on(DisplayLayerState& ed) { return ed.settings.syntax && ed.term.colours >= 8; }

}  // namespace

void prepare_syntax(DisplayLayerState& ed, Window& window) {
  Buffer& buffer = *window.buffer;
  if (!colouring_on(ed)) return;
  bool had_tree = buffer.syntax != nullptr;
  SyntaxRefresh refresh = refresh_syntax(buffer, ed.line_epoch, ed.settings.syntax_budget_us, false);
  report_colouring_off(ed, refresh);
  // A tree made, or gone (a file name that no longer names a language):
  // the colours change everywhere. A buffer with no language has none and
  // is drawn as the edits ask.
  bool has_tree = buffer.syntax != nullptr;
  if (had_tree != has_tree || refresh.made || refresh.became_off) window.flags |= WINDOW_HARD;
}

void report_colouring_off(DisplayLayerState& ed, const SyntaxRefresh& refresh) {
  if (!refresh.became_off) return;
  message_write(ed, "[Colouring off for this buffer: %s]",
                refresh.status == SyntaxStatus::too_big ? "too big" : "parse too slow");
}

bool syntax_parse_waiting(DisplayLayerState& ed) {
  // No idle parsing while the display is closed, colouring is off or a keyboard macro plays.
  if (!ed.display_open || !colouring_on(ed) || ed.keyboard_macro_mode == KeyboardMacroMode::play) return false;
  for (Window* window = ed.window_list; window; window = window->next)
    if (syntax_edits_waiting(*window->buffer)) return true;
  return false;
}

bool window_coloured(DisplayLayerState& ed, const Window& window) {
  return colouring_on(ed) && window.buffer->syntax != nullptr;
}

bool paint_window_rows(DisplayLayerState& ed, Window& window, const Line* first, int count,
                       std::vector<char>* changed) {
  if (!window_coloured(ed, window)) return false;
  Buffer& buffer = *window.buffer;
  int64_t row = syntax_row_of(buffer, first, ed.line_epoch);
  if (row < 0) return false;
  DisplayState& d = ed.display;
  bool deep = ed.term.colours >= 256;
  const char* language = syntax_language(buffer);
  if (d.capture_colours_of != language || d.capture_colours_deep != deep) {
    d.capture_colours.clear();
    for (const std::string& name : syntax_capture_names(buffer)) {
      int colour = colour_of_capture(d.syntax_colours, name);
      // Colours 16 and over become -1, no colour, on a terminal with fewer than 256 colours.
      d.capture_colours.push_back(colour >= 16 && !deep ? -1 : colour);
    }
    d.capture_colours_of = language;
    d.capture_colours_deep = deep;
  }
  // The colours go to d.syntax_rows; with changed given, the rows whose colours differ from what
  // was drawn are marked there.
  paint_syntax_rows(buffer, ed.line_epoch, row, count, d.capture_colours, d.syntax_rows, changed);
  return true;
}

}  // namespace bp
