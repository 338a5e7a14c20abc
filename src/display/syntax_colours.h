// Colouring source text: the colours of a buffer's highlight captures, as
// a table users change with set-syntax-colour, painted over the rows the
// display draws. The window's own colours stay the text's where no
// capture colours it, and the region's reverse video wins over them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

struct DisplayLayerState;
struct Window;
struct Line;
struct SyntaxRefresh;

// A capture name and its colour (0-15 the terminal's 16, up to 255 on a
// terminal with 256; -1 none).
struct SyntaxColour {
  std::string capture;
  int colour;
};
std::vector<SyntaxColour> default_syntax_colours();

// The colour of a capture: its own entry, or the entry of the name it
// extends ("function.builtin" takes "function"'s); -1 for none.
int colour_of_capture(const std::vector<SyntaxColour>& table, std::string_view capture);
// Sets a capture's colour (-1 takes it out); the windows are drawn again.
void set_syntax_colour(DisplayLayerState& ed, const std::string& capture, int colour);

// Before a window is drawn: makes its buffer's tree when it has none (the
// whole window is drawn again), and says when colouring is given up for
// the buffer. Edits are parsed when the editor is idle.
void prepare_syntax(DisplayLayerState& ed, Window& window);
// Whether a buffer on the screen has edits to parse while the editor is idle.
bool syntax_parse_waiting(DisplayLayerState& ed);
// Says so on the message line when a refresh gave colouring up.
void report_colouring_off(DisplayLayerState& ed, const SyntaxRefresh& refresh);
// Whether the window's rows are coloured.
bool window_coloured(DisplayLayerState& ed, const Window& window);
// Fills the display's syntax rows with the colours of count rows of the
// window's buffer from the line first on; false when there are none.
// With changed, says which rows' colours differ from what was drawn.
bool paint_window_rows(DisplayLayerState& ed, Window& window, const Line* first, int count,
                       std::vector<char>* changed = nullptr);

}  // namespace bp
