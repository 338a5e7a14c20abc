// How the record layer tells the user something. The message line lives
// in a higher layer and installs itself in the text state (TextState::show_message);
// what is said here goes there.
#pragma once

#include <string_view>

#include "text/message_format.h"
#include "text/text_state.h"

namespace bp {

template <typename... Args>
void notice(TextState& ed, std::string_view format, const Args&... args) {
  if (ed.show_message) ed.show_message(format_message(format, {MessageArg(args)...}), false);
}

// Said even when $discmd is FALSE.
template <typename... Args>
void notice_forced(TextState& ed, std::string_view format, const Args&... args) {
  if (ed.show_message) ed.show_message(format_message(format, {MessageArg(args)...}), true);
}

}  // namespace bp
