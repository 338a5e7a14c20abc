// The message line: the last terminal row. Messages are formatted as
// text/message_format.h says; outside text is always an argument, never
// the format. What the line holds (its text, the reply typed so far, the
// column after them) is state: the line is a row of the display model,
// sent by the same comparison as the other rows, so a redraw shows it again.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/message_format.h"

namespace bp {

struct DisplayLayerState;

void message_write_args(DisplayLayerState& ed, std::string_view format, std::initializer_list<MessageArg> args);

template <typename... Args>
void message_write(DisplayLayerState& ed, std::string_view format, const Args&... args) {
  message_write_args(ed, format, {MessageArg(args)...});
}

// Written even when $discmd is FALSE.
void message_force_args(DisplayLayerState& ed, std::string_view format, std::initializer_list<MessageArg> args);
template <typename... Args>
void message_force(DisplayLayerState& ed, std::string_view format, const Args&... args) {
  message_force_args(ed, format, {MessageArg(args)...});
}
// Shows text as it stands, without formatting; forced shows it even when
// $discmd is FALSE.
void message_show(DisplayLayerState& ed, std::string_view text, bool forced);

void message_erase(DisplayLayerState& ed);
void message_erase_forced(DisplayLayerState& ed);
// One character after what the message line holds; control bytes show as
// ^X, a backspace takes back the last byte.
void message_put_char(DisplayLayerState& ed, unsigned char c);
void message_put_text(DisplayLayerState& ed, std::string_view text);
// The column the message line writes at next.
int message_column(const DisplayLayerState& ed);
// Takes back the last bytes shown (the echo of what a reply loses).
void message_take_back(DisplayLayerState& ed, int bytes);
// The reply of a prompt that is not shown ($discmd FALSE) is echoed from
// the line's start.
void message_start_reply(DisplayLayerState& ed);
// Lays the message line out again from what it holds, for the terminal's
// width as it is; the next update sends it.
void message_lay_out(DisplayLayerState& ed);

}  // namespace bp
