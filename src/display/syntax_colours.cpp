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
  if (at != table.end()) at->colour = colour;
  else table.push_back({capture, colour});
  mark_all_windows(ed);
}

namespace {

bool colouring_on(DisplayLayerState& ed) { return ed.settings.syntax && ed.term.colours >= 8; }

}  // namespace

void prepare_syntax(DisplayLayerState& ed, Window& window) {
  Buffer& buffer = *window.buffer;
  if (!colouring_on(ed)) return;
  bool had_tree = buffer.syntax != nullptr;
  SyntaxRefresh refresh = refresh_syntax(buffer, ed.line_epoch);
  if (refresh.became_off) {
    message_write(ed, "[Colouring off for this buffer: %s]",
                  refresh.status == SyntaxStatus::too_big ? "too big" : "parse too slow");
  }
  if (refresh.status != SyntaxStatus::coloured) return;
  // A comment or string opened or closed recolours the rows after it: the
  // whole window is drawn again, and only what changed is sent.
  if (!had_tree || refresh.parsed) window.flags |= WINDOW_HARD;
}

bool window_coloured(DisplayLayerState& ed, const Window& window) {
  return colouring_on(ed) && window.buffer->syntax != nullptr;
}

bool paint_window_rows(DisplayLayerState& ed, Window& window, const Line* first, int count) {
  if (!window_coloured(ed, window)) return false;
  Buffer& buffer = *window.buffer;
  int64_t row = syntax_row_of(buffer, first, ed.line_epoch);
  if (row < 0) return false;
  std::vector<int> capture_colours;
  bool deep = ed.term.colours >= 256;
  for (const std::string& name : syntax_capture_names(buffer)) {
    int colour = colour_of_capture(ed.display.syntax_colours, name);
    capture_colours.push_back(colour >= 16 && !deep ? -1 : colour);
  }
  paint_syntax_rows(buffer, ed.line_epoch, row, count, capture_colours, ed.display.syntax_rows);
  return true;
}

}  // namespace bp
