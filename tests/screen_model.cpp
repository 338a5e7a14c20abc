/*
 * Wraps a libvterm terminal so tests can feed it the editor's output bytes and read back what a
 * user would see: each cell's text, colours and attributes, a row's text and the cursor position.
 * Bytes the terminal writes back, such as cursor position reports, collect in a string through an
 * output callback until take_answers hands them over. Resizing discards the terminal and builds a
 * new one, so its contents are lost until the editor redraws.
 */
#include "screen_model.h"

#include <vterm.h>

#include <utility>

namespace bp::test {

namespace {

// Encodes a code point as one to four UTF-8 bytes, chosen by range; for example 0xE9 gives 0xC3
// 0xA9.
void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Returns -1 for the default colour, the palette index for an indexed colour, and -2 for any other
// kind.
int colour_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;
}

// The output callback: model is the answers_ string registered with it.
void keep_answer(const char* bytes, size_t count, void* model) {
  static_cast<std::string*>(model)->append(bytes, count);
}

}  // namespace

ScreenModel::ScreenModel(int rows, int cols) : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
  vterm_set_utf8(vt_, 1);
  // The callback keeps a pointer to answers_, which is why copying is deleted.
  vterm_output_set_callback(vt_, keep_answer, &answers_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);  // as xterm: the editor has a screen of its own
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

void ScreenModel::feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

std::string ScreenModel::take_answers() { return std::exchange(answers_, {}); }

void ScreenModel::resize(int rows, int cols) {
  // A new terminal of the new size: the editor redraws everything after a
  // resize, and this libvterm mishandles resizing a screen in place.
  vterm_free(vt_);
  rows_ = rows;
  cols_ = cols;
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, keep_answer, &answers_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

Cell ScreenModel::cell(int r, int c) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{r, c}, &raw);
  Cell out;
  // A cell holding the second column of a wide character has chars[0] equal to -1; it gets empty
  // text.
  bool second_half = raw.chars[0] == static_cast<uint32_t>(-1);
  for (int i = 0; !second_half && i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i]; ++i)
    append_utf8(out.text, raw.chars[i]);
  // A blank cell reports no characters; a space keeps row()'s columns aligned.
  if (out.text.empty() && !second_half) out.text.push_back(' ');
  out.foreground = colour_index(raw.fg, true);
  out.background = colour_index(raw.bg, false);
  out.bold = raw.attrs.bold;
  out.reverse = raw.attrs.reverse;
  return out;
}

std::string ScreenModel::row(int r) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) out += cell(r, c).text;
  // For example "ab  " ends at index 1 and gives "ab"; an all-blank row gives npos and an empty
  // string.
  size_t end = out.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

int ScreenModel::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int ScreenModel::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace bp::test
