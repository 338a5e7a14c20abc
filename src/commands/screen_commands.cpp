/*
 * Commands on named screens: redrawing the terminal, bringing another screen forward, finding or
 * creating a screen by name, deleting or renaming one, and listing each screen with the buffers
 * its windows show. The first screen of the list is taken as the current one. Deleting refuses it,
 * renaming changes it, and the listing reads its windows from the editor's live window list rather
 * than from the screen record.
 */
#include "commands/screen_commands.h"

#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "windows/screens.h"

namespace bp {

Status update_screen(Editor& ed, bool, int) {
  update_display(ed, true);
  return TRUE;
}

namespace {

// The longest reply taken for a screen name in the find, delete and rename prompts.
constexpr int SCREEN_NAME_REPLY = 128;
// A screen name fills exactly this many columns in the listing, cut if longer and padded with
// blanks if shorter, matching the header "Screen" plus nine blanks.
constexpr size_t NAME_COLUMNS = 15;
// A listing line that would grow past this width is ended, and the remaining buffer names continue
// on a line that is blank through the name columns.
constexpr size_t LISTING_WIDTH = 78;

}  // namespace

Status cycle_screens(Editor& ed, bool, int) {
  // The walk stops on the last screen of the list, and that screen is the one selected.
  Screen* last = ed.first_screen;
  while (last && last->next) last = last->next;
  return select_screen(ed, last, true);
}

Status find_screen(Editor& ed, bool, int) {
  std::string name;
  Status status = prompt_reply(ed, "Find Screen: ", name, SCREEN_NAME_REPLY);
  if (status != TRUE) return status;
  Screen* screen = screen_by_name(ed, name);
  if (!screen) {
    // The new screen shows the current buffer where point is now.
    ed.current_buffer->point = ed.point();
    screen = create_screen(ed, name, *ed.current_buffer);
  }
  return select_screen(ed, screen, true);
}

Status delete_screen(Editor& ed, bool, int) {
  std::string name;
  Status status = prompt_reply(ed, "Delete Screen: ", name, SCREEN_NAME_REPLY);
  if (status != TRUE) return status;
  Screen* screen = screen_by_name(ed, name);
  if (!screen) {
    message_write(ed, "[No such screen]");
    return FALSE;
  }
  // The first screen of the list is the current one.
  if (screen == ed.first_screen) {
    message_write(ed, "%%Can't delete current screen");
    return FALSE;
  }
  free_screen(ed, screen);
  redraw_screens(ed);
  return TRUE;
}

Status rename_screen(Editor& ed, bool, int) {
  std::string name;
  Status status = prompt_reply(ed, "Change screen name to: ", name, SCREEN_NAME_REPLY);
  if (status != TRUE) return status;
  // Any existing name is refused, including the current screen's own name.
  if (screen_by_name(ed, name)) {
    message_write(ed, "[Screen name already in use]");
    return FALSE;
  }
  ed.first_screen->name = name;
  return TRUE;
}

Status list_screens(Editor& ed, bool, int) {
  return show_listing(ed, "[Screens]", nullptr, nullptr, [&] {
    std::vector<std::string> lines = {"Screen         Buffers", "------         -------"};
    for (Screen* screen = ed.first_screen; screen; screen = screen->next) {
      std::string line = screen->name.substr(0, NAME_COLUMNS);
      line.resize(NAME_COLUMNS, ' ');
      // The current screen's windows are the live list.
      Window* first = screen == ed.first_screen ? ed.window_list : screen->first_window;
      for (Window* window = first; window; window = window->next) {
        const std::string& name = window->buffer->name;
        // The +1 is the separating blank. For example, a line holding 70 characters cannot take an
        // 8-character name (70 + 8 + 1 > 78), so it is pushed and a new 15-blank line takes the
        // name.
        if (line.size() + name.size() + 1 > LISTING_WIDTH) {
          lines.push_back(line);
          line.assign(NAME_COLUMNS, ' ');
        }
        // No blank goes between the padded screen name and the first buffer name, because the
        // padding already separates them.
        if (line.size() > NAME_COLUMNS) line += ' ';
        line += name;
      }
      // A screen with no windows still gets a line with its name.
      lines.push_back(line);
    }
    return lines;
  });
}

}  // namespace bp
