// The message line: the last terminal row. Messages are formatted as
// text/message_format.h says; outside text is always an argument, never
// the format.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/message_format.h"

namespace bp {

struct Editor;

void message_write_args(Editor& ed, std::string_view format, std::initializer_list<MessageArg> args);

template <typename... Args>
void message_write(Editor& ed, std::string_view format, const Args&... args) {
  message_write_args(ed, format, {MessageArg(args)...});
}

// Written even when $discmd is FALSE.
void message_force_args(Editor& ed, std::string_view format, std::initializer_list<MessageArg> args);
template <typename... Args>
void message_force(Editor& ed, std::string_view format, const Args&... args) {
  message_force_args(ed, format, {MessageArg(args)...});
}
// Shows text as it stands, without formatting; forced shows it even when
// $discmd is FALSE.
void message_show(Editor& ed, std::string_view text, bool forced);

void message_erase(Editor& ed);
void message_erase_forced(Editor& ed);
// One character at the message-line position; control bytes show as ^X.
void message_put_char(Editor& ed, unsigned char c);
void message_put_text(Editor& ed, std::string_view text);
// The column the message line writes at next.
int message_column(const Editor& ed);
// Takes back the last cell of the message line: back, blank, back.
void message_back_up(Editor& ed);
// Counts columns of echo that $disinp keeps from the screen, as if shown
// (negative: taken back).
void message_count_hidden(Editor& ed, int columns);
// Shows again what the message line held, after the screen was drawn anew;
// the cursor ends after it.
void message_redraw(Editor& ed);

}  // namespace bp
