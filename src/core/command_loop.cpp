#include "core/command_loop.h"

#include <climits>

#include "commands/cmode.h"
#include "commands/editing.h"
#include "commands/kill_ring_commands.h"
#include "core/bindings.h"
#include "core/commands.h"
#include "display/display.h"
#include "display/message_line.h"
#include "display/syntax_colours.h"
#include "files/file_commands.h"
#include "files/journal.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "text/characters.h"
#include "text/columns.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

bool is_digit(KeyCode key) { return key >= '0' && key <= '9'; }

// Wrapping arithmetic of the count, as a 32-bit register gives it.
int wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(value)); }

int point_display_column(Editor& ed) {
  return column_of(*ed.point().line, ed.point().offset, ed.settings.text_columns());
}

// Numeric arguments typed as META digits: ^[ 1 2, or M-1 when it is unbound.
void meta_argument(Editor& ed, KeyCode& key, bool& f, int& n) {
  KeyCode low = key & ~KEY_META;
  if (!(key & KEY_META) || !(is_digit(low) || low == '-') || ed.bindings.find(key)) return;
  f = true;
  n = 0;
  int sign = 1;
  key = low;
  while (is_digit(key) || key == '-') {
    if (key == '-') {
      if (sign == -1 || n != 0) break;
      sign = -1;
    } else {
      n = wrap(int64_t{10} * n + (key - '0'));
    }
    if (n == 0 && sign == -1) message_write(ed, "Arg:");
    else message_write(ed, "Arg: %d", wrap(int64_t{n} * sign));
    key = read_key(ed);
  }
  n = wrap(int64_t{n} * sign);
}

// Numeric arguments typed after the universal-argument key.
void universal_argument_keys(Editor& ed, KeyCode& key, bool& f, int& n) {
  if (key != ed.universal_argument_key) return;
  f = true;
  n = 4;
  int mode = 0;
  message_write(ed, "Arg: 4");
  while (true) {
    key = read_key(ed);
    if (key == ed.universal_argument_key) {
      int product = wrap(int64_t{n} * 4);
      n = (product > 0) != (n > 0) ? 1 : product;
    } else if (key == '-') {
      if (mode != 0) break;
      n = 0;
      mode = -1;
    } else if (is_digit(key)) {
      if (mode == 0) {
        n = 0;
        mode = 1;
      }
      n = wrap(int64_t{10} * n + (key - '0'));
    } else {
      break;
    }
    message_write(ed, "Arg: %d", mode >= 0 ? n : (n == 0 ? -1 : wrap(-int64_t{n})));
  }
  if (mode == -1) {
    if (n == 0) n = 1;
    n = wrap(-int64_t{n});
  }
}

// Typing in OVER or REP mode replaces the character at point first. A
// character of several bytes arrives as several keys: the bytes after its
// first replace nothing more.
void replace_for_typing(Editor& ed, KeyCode key) {
  Buffer* buffer = ed.current_buffer;
  if (!(buffer->modes & (MODE_OVER | MODE_REP))) return;
  Position& point = ed.point();
  if (point.offset >= point.line->used()) return;
  if (ed.settings.utf8 && key >= 0x80 && key < 0xC0) return;
  int tab = ed.settings.hardtab < 1 ? 1 : ed.settings.hardtab;
  if ((buffer->modes & MODE_REP) || point.line->at(point.offset) != '\t' || point_display_column(ed) % tab == tab - 1)
    ignore(delete_chars(ed, next_character(*point.line, point.offset, ed.settings.utf8) - point.offset, false));
}

Status execute_key_unguarded(Editor& ed, KeyCode key, bool f, int n) {
  // Pasted text is data: no binding, hook or mode sees it.
  if (key == KEY_PASTE) {
    ed.this_command_flags = 0;
    Status status = insert_paste(ed);
    ed.last_command_flags = 0;
    return status;
  }
  if (const KeyBinding* binding = ed.bindings.find(key)) {
    if (binding->kind == BindingKind::command && (binding->command == meta_prefix || binding->command == ctlx_prefix))
      return binding->command(ed, f, n);
    ed.this_command_flags = 0;
    // The binding may be replaced while it runs: run a copy.
    KeyBinding copy = *binding;
    Status status = execute_binding(ed, copy, f, n);
    ed.last_command_flags = ed.this_command_flags;
    return status;
  }
  Buffer* buffer = ed.current_window->buffer;
  if (key == ' ' && (buffer->modes & MODE_WRAP) && ed.settings.fillcol > 0 && n >= 0 &&
      point_display_column(ed) > ed.settings.fillcol && !(buffer->modes & MODE_VIEW))
    ignore(run_hook(ed, ed.hooks.wrap_hook, false, 1));
  if (key < 0x20 || key > 0xFF) {
    ed.term.beep();
    message_write(ed, "[Key not bound]");
    ed.last_command_flags = 0;
    return FALSE;
  }
  if (n <= 0) {
    ed.last_command_flags = 0;
    return n == 0 ? TRUE : FALSE;
  }
  ed.this_command_flags = 0;
  replace_for_typing(ed, key);
  bool c_mode = (ed.current_buffer->modes & MODE_CMODE) != 0;
  Status status = c_mode && key == '}'   ? insert_closing_brace(ed, n, '}')
                  : c_mode && key == '#' ? insert_preprocessor_sign(ed)
                                         : linsert(ed, n, static_cast<unsigned char>(key));
  if (c_mode && (key == ')' || key == ']' || key == '}')) show_matching_fence(ed, static_cast<unsigned char>(key));
  if (ed.current_buffer->modes & MODE_ASAVE) {
    // Saves when the count reaches 0 exactly: with $asave 0 the count runs
    // below 0 after one save and typing saves no more.
    if (ed.settings.acount > INT_MIN && --ed.settings.acount == 0) {
      update_display(ed, true);
      ignore(save_file(ed, false, 1));
      ed.settings.acount = ed.settings.asave;
    }
  }
  ed.last_command_flags = ed.this_command_flags;
  return status;
}

}  // namespace

Status execute_key(Editor& ed, KeyCode key, bool f, int n) {
  return within_memory(ed, [&] { return execute_key_unguarded(ed, key, f, n); });
}

void idle_work(Editor& ed) {
  // A key that follows within this many milliseconds (a key held down, a
  // burst of keys) is read before the parse, which then takes its edit too.
  constexpr int SYNTAX_IDLE_WAIT_MS = 5;
  if (syntax_parse_waiting(ed) && !ed.term.key_waiting() && !ed.term.wait_for_key(SYNTAX_IDLE_WAIT_MS))
    recolour_after_edits(ed);
}

void command_loop_step(Editor& ed) {
  if (ed.pending_error_pause) {
    message_force(ed, "\n--- Press any key to Continue ---");
    read_key(ed);  // whole: an arrow key or a click leaves nothing behind
    mark_screen_garbage(ed);
    update_display(ed, false);
    message_erase_forced(ed);
    ed.pending_error_pause = false;
  }
  if (ed.exit_requested) return;
  int saved_flags = ed.last_command_flags;
  ignore(run_hook(ed, ed.hooks.command_hook, false, 1));
  ed.last_command_flags = saved_flags;
  if (ed.settings.timeflag && !ed.term.key_waiting()) mark_clock_change(ed);
  if (ed.settings.posflag && !ed.term.key_waiting()) mark_mode_lines(ed);
  send_kill_to_clipboard(ed);
  offer_recovery(ed);
  // What the last command changed is on disk before the screen shows it.
  write_journals(ed);
  update_display(ed, false);
  idle_work(ed);
  ed.message.discmd = true;
  ed.message.disinp = true;

  // Written changes become durable within a second, typing or not.
  int sync_wait = journal_sync_wait_ms(ed);
  if (sync_wait == 0 || (sync_wait > 0 && !ed.term.key_waiting() && !ed.term.wait_for_key(sync_wait)))
    sync_journals(ed);
  KeyCode key = read_key(ed);
  if (ed.message.present) {
    message_erase(ed);
    update_display(ed, false);
  }
  bool f = false;
  int n = 1;
  if (key == KEY_PASTE) {
    ed.pending_prefix = 0;  // a prefix does not make a paste a command
  } else if (ed.pending_prefix != 0) {
    int low = ed.case_tables.to_upper(static_cast<unsigned char>(key & 0xFF));
    key = ((key & ~0xFF) | low) | ed.pending_prefix;
    f = ed.pending_prefix_f;
    n = ed.pending_prefix_n;
    ed.pending_prefix = 0;
  }
  meta_argument(ed, key, f, n);
  universal_argument_keys(ed, key, f, n);
  // Each command is one step of undo; a run of typed characters stays one,
  // and so does all that a keyboard macro's playback does.
  bool typing = !ed.bindings.find(key) && key >= 0x20 && key <= 0xFF;
  if (ed.keyboard_macro_mode != KeyboardMacroMode::play && !(typing && ed.undo_typing)) undo_boundary(ed);
  ed.undo_typing = typing;
  // A command that fails ends a keyboard macro's playback: a macro repeated
  // many times stops where its work runs out.
  if (execute_key(ed, key, f, n) != TRUE && ed.keyboard_macro_mode == KeyboardMacroMode::play)
    ed.keyboard_macro_mode = KeyboardMacroMode::stop;
}

int command_loop(Editor& ed) {
  ed.last_command_flags = 0;
  while (!ed.exit_requested) command_loop_step(ed);
  return ed.exit_status;
}

Status meta_prefix(Editor& ed, bool f, int n) {
  ed.pending_prefix |= KEY_META;
  ed.pending_prefix_f = f;
  ed.pending_prefix_n = n;
  return TRUE;
}

Status ctlx_prefix(Editor& ed, bool f, int n) {
  ed.pending_prefix |= KEY_CTLX;
  ed.pending_prefix_f = f;
  ed.pending_prefix_n = n;
  return TRUE;
}

// The loop recognises its key before any binding; as a command it does nothing.
Status universal_argument(Editor&, bool, int) { return TRUE; }

Status nop(Editor&, bool, int) { return TRUE; }

Status abort_command(Editor& ed, bool, int) { return report_abort(ed); }

}  // namespace bp
