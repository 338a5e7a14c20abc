// Leaving the editor: exit-brind and quick-exit.
#include "files/leaving.h"

#include "display/display.h"
#include "display/message_line.h"
#include "files/file_commands.h"
#include "files/locking.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "text/buffers.h"
#include "text/refusals.h"

namespace bp {

// A numeric argument skips the question; without one, status keeps the reply, so a refusal is
// returned and nothing is left.
Status exit_brind(Editor& ed, bool f, int n) {
  Status status = TRUE;
  if (f || !any_changed_buffer(ed) || (status = prompt_yes_no(ed, "Modified buffers exist. Leave anyway")) == TRUE) {
    // A lock that cannot be removed makes the exit status 1, whatever count was given.
    if (release_all_locks(ed) != TRUE) {
      ed.term.put_raw_newline();
      display_close(ed);
      ignore(request_exit(ed, 1));
    } else {
      // With an argument the count becomes the exit status (exit-brind with 3 leaves with 3);
      // without one it is 0.
      ignore(request_exit(ed, f ? n : 0));
    }
  }
  message_erase(ed);
  return status;
}

Status quick_exit(Editor& ed, bool f, int n) {
  Buffer* original = ed.current_buffer;
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    if (!(buffer->flags & BUFFER_CHANGED) || (buffer->flags & BUFFER_INVISIBLE)) continue;
    // save_file works on the current buffer, so each changed buffer is made current in turn, and
    // the original is restored on every way out.
    ed.current_buffer = buffer;
    message_write(ed, "[Saving %s]", buffer->file_name);
    message_write(ed, "\n");
    Status status = save_file(ed, f, n);
    // The first failed save stops the loop; later buffers stay unsaved and the editor does not
    // leave.
    if (status != TRUE) {
      ed.current_buffer = original;
      return status;
    }
  }
  ed.current_buffer = original;
  // The same f and n go on, so with an argument nothing is asked and n is the exit status.
  ignore(exit_brind(ed, f, n));
  return TRUE;
}

}  // namespace bp
