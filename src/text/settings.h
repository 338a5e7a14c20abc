// The settings the macro language's variables read and set.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "text/columns.h"
#include "text/syntax.h"

namespace bp {

// Settings read and set through the macro language's variables.
struct Settings {
  int fillcol = 72;                      // the column words wrap at and paragraphs fill to
  size_t undo_limit = size_t{64} << 20;  // text a buffer's undo log keeps; the oldest steps go first
  int hardtab = 8;                       // the width a tab byte shows as
  int softtab = 0;                       // spaces a Tab key inserts; 0: a tab byte
  int asave = 256;                       // keys between automatic saves in ASAVE mode
  int acount = 256;                      // keys left until the next automatic save
  bool yankflag = false;                 // after a yank or insert-file, point goes to the start of the text
  bool clipboard = true;                 // killed text goes to the terminal's clipboard too
  bool journal = true;                   // $journal: unsaved edits are journalled so a crash loses none
  bool ssave = true;                     // saving an existing file goes through a new file renamed over it
  bool disphigh = false;                 // bytes above 0x7F show as "^!" and the byte less 0x80
  bool utf8 = false;                     // $utf8: text is read as UTF-8 characters, not one byte each
  // The terminal draws a joined emoji sequence or a flag in 2 cells, as it
  // said at start; no variable changes it.
  bool joined_emoji_wide = false;
  std::string lterm;             // the line end files are written with; empty: the buffer's own
  bool timeflag = false;         // the clock shows on the mode lines
  bool posflag = false;          // line and column show on the mode lines
  int overlap = 2;               // lines a page move keeps in view
  std::string paralead = " \t";  // characters that start a paragraph's first line
  std::string fmtlead;           // characters of formatter lines
  bool modeflag = true;          // mode lines shown
  bool sscroll = false;          // smooth scrolling
  bool hscroll = true;           // long lines scroll the whole window sideways
  int hjump = 1;                 // columns per sideways step
  bool popflag = true;           // listings pop up over the screen
  int hilight = 10;              // the pair of marks whose region shows in reverse video
  int tpause = 100;              // fence and pop-up pauses, in units of 10 ms
  bool msflag = true;            // mouse reported
  bool bpaste = true;            // pasted text arrives marked (bracketed paste)
  bool syntax = true;            // source text is coloured (on a terminal with colours)
  // The longest a parse for colouring may take; no variable sets it.
  uint64_t syntax_budget_us = SYNTAX_PARSE_BUDGET_US;
  int mmove = 1;          // mouse moves: 0 never, 1 while enabled, 2 always
  bool diagflag = false;  // a mouse drag may act sideways and up or down at once
  bool flicker = true;    // $flicker, $hscrlbar, $vscrlbar: kept for macros that set them
  bool hscrlbar = true;
  bool vscrlbar = true;
  std::string palette;  // the palette text handed to the terminal
  int desk_colour = 0;  // $deskcolor, a colour number
  int searchpnt = 0;    // where a search leaves point on its match: 0, 1 or 2
  // $wchars: when custom, a character is a word character exactly when its entry is set.
  bool custom_word_characters = false;
  std::array<bool, 256> word_characters{};

  // The column rule of text (indentation, fill, the goal column, C: on the
  // mode line): $disphigh changes only how the screen shows bytes.
  ColumnRule text_columns() const { return {hardtab, false, utf8, joined_emoji_wide}; }
  // The column rule of the screen.
  ColumnRule screen_columns() const { return {hardtab, disphigh, utf8, joined_emoji_wide}; }
};

}  // namespace bp
