#include "input/prompts.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "input/key_reading.h"

namespace bp {

int prompt_yes_no(Editor& ed, const std::string& text) {
  std::string question = text + " [y/n]? ";
  if (question.size() > 127) question.resize(127);
  message_write(ed, "%s", question);
  KeyCode key = read_command_key(ed);
  if (key == ed.abort_key) return ABORT;
  constexpr int modifiers = KEY_CTRL | KEY_META | KEY_CTLX | KEY_FN | KEY_MOUSE | KEY_ALT;
  if (key & modifiers) return FALSE;
  return key == 'y' || key == 'Y' ? TRUE : FALSE;
}

}  // namespace bp

namespace bp {

int prompt_reply(Editor& ed, const std::string& prompt, std::string& reply, int size) {
  message_write(ed, "%s", prompt);
  reply.clear();
  while (true) {
    KeyCode key = read_key(ed);
    if (key == ctrl_key('M')) {
      message_erase(ed);
      return reply.empty() ? FALSE : TRUE;
    }
    if (key == ed.abort_key) {
      ed.term.beep();
      message_write(ed, "[Aborted]");
      return ABORT;
    }
    if (key == ctrl_key('H') || key == ctrl_key('?')) {
      if (!reply.empty()) {
        bool wide = static_cast<unsigned char>(reply.back()) < 0x20 || reply.back() == 0x7F;
        reply.pop_back();
        for (int i = 0; i < (wide ? 2 : 1); ++i) {
          // Back, blank, back: the column moves back one.
          message_put_char(ed, '\b');
          --ed.display.cursor_col_cache;
          message_put_char(ed, ' ');
          message_put_char(ed, '\b');
          --ed.display.cursor_col_cache;
        }
        ed.term.flush();
      }
      continue;
    }
    int c = key_to_char(key);
    if (c > 0xFF) continue;  // prefixed and function keys have no character
    if (static_cast<int>(reply.size()) + 1 >= size) {
      ed.term.beep();
      continue;
    }
    reply += static_cast<char>(c);
    message_put_char(ed, static_cast<unsigned char>(c));
    ed.term.flush();
  }
}

}  // namespace bp
