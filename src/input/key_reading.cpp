#include "input/key_reading.h"

#include <chrono>
#include <optional>

#include "display/display.h"
#include "input/editor_record.h"
#include "system/input_event.h"
#include "system/key_decoder.h"
#include "text/notices.h"
#include "text/refusals.h"

namespace bp {

namespace {

// The next value of a playing keyboard macro; none once the last playback ends.
std::optional<int> played_value(Editor& ed) {
  KeyState& keys = ed.keys;
  if (keys.macro_position < keys.macro_keys.size()) return keys.macro_keys[keys.macro_position++];
  if (--keys.macro_repeat >= 1 && !keys.macro_keys.empty()) {
    if (stop_requested(ed)) {
      ignore(report_abort(ed));  // the playback ends here
      update_display(ed, false);
      return std::nullopt;
    }
    keys.macro_position = 1;
    keys.macro_paste_position = 0;
    return keys.macro_keys[0];
  }
  ed.keyboard_macro_mode = KeyboardMacroMode::stop;
  update_display(ed, false);
  return std::nullopt;
}

void record_value(Editor& ed, int value) {
  KeyState& keys = ed.keys;
  keys.macro_keys.push_back(value);
  keys.macro_position = keys.macro_keys.size();
  // A 0 starts a group of bytes; read_key notes where the group ends.
  if (!keys.reading_group && value != 0) keys.macro_group_end = keys.macro_position;
  if (keys.macro_position >= KEYBOARD_MACRO_LIMIT) {
    // A full recording keeps whole keys only, so a playback never takes the
    // user's next keys for the rest of a group.
    keys.macro_keys.resize(keys.macro_group_end);
    keys.macro_position = keys.macro_group_end;
    ed.keyboard_macro_mode = KeyboardMacroMode::stop;
    ed.term.beep();
  }
}

// Records a whole event read from the terminal as the values it would have
// been read as one by one, so the recording and its limit are the same.
void record_event_values(Editor& ed, const std::vector<int>& values) {
  KeyState& keys = ed.keys;
  for (size_t i = 0; i < values.size() && ed.keyboard_macro_mode == KeyboardMacroMode::record; ++i) {
    keys.reading_group = i > 0;
    record_value(ed, values[i]);
  }
  keys.reading_group = false;
  if (ed.keyboard_macro_mode == KeyboardMacroMode::record) keys.macro_group_end = keys.macro_keys.size();
}

// Mouse reports are asked of the terminal only as far as they are wanted.
void set_terminal_modes(Editor& ed) {
  int mouse = 0;
  if (ed.settings.msflag) mouse = ed.settings.mmove == 2 || (ed.settings.mmove == 1 && ed.mouse_moves_enabled) ? 2 : 1;
  ed.term.set_mouse_reporting(mouse);
  ed.term.set_bracketed_paste(ed.settings.bpaste);
}

bool terminal_values_left(const KeyState& keys) { return keys.terminal_value_position < keys.terminal_values.size(); }

void drop_rest_of_paste(Editor& ed) {
  std::string_view piece;
  while (read_paste_piece(ed, piece)) {}
}

// The terminal's next event, once the user sees all that was drawn. A paste
// key opens its text, recorded with the key as one entry however long.
InputEvent read_terminal_event(Editor& ed) {
  drop_rest_of_paste(ed);
  ed.term.flush();
  InputEvent event = ed.term.console().read_event();
  if (event.key == KEY_PASTE) {
    KeyState& keys = ed.keys;
    keys.paste_open = true;
    keys.paste_played = false;
    keys.paste_recorded = ed.keyboard_macro_mode == KeyboardMacroMode::record;
    if (keys.paste_recorded) keys.macro_pastes.emplace_back();
  }
  return event;
}

// Reads the terminal's next event into its values, none of them read yet.
void read_terminal_values(Editor& ed) {
  KeyState& keys = ed.keys;
  keys.terminal_values.clear();
  keys.terminal_value_position = 0;
  append_event_values(read_terminal_event(ed), keys.terminal_values);
}

// A paste key played back: its text is the one recorded with it.
void open_played_paste(Editor& ed) {
  KeyState& keys = ed.keys;
  drop_rest_of_paste(ed);
  keys.paste_open = true;
  keys.paste_played = true;
  keys.paste_recorded = false;
  keys.played_paste = keys.macro_paste_position++;
}

}  // namespace

int read_raw_key(Editor& ed) {
  // A key the pop-up listing gave back comes first, and only once; it was
  // recorded when it was first read.
  if (ed.keys.has_pushed_back) {
    ed.keys.has_pushed_back = false;
    ed.keys.last_key = ed.keys.pushed_back;
    return ed.keys.pushed_back;
  }
  if (ed.keyboard_macro_mode == KeyboardMacroMode::play)
    if (std::optional<int> value = played_value(ed)) return *value;
  set_terminal_modes(ed);
  KeyState& keys = ed.keys;
  if (!terminal_values_left(keys)) read_terminal_values(ed);
  int value = keys.terminal_values[keys.terminal_value_position++];
  keys.last_key = value;
  if (ed.keyboard_macro_mode == KeyboardMacroMode::record) record_value(ed, value);
  return value;
}

KeyCode read_key(Editor& ed) {
  KeyState& keys = ed.keys;
  InputEvent event;
  // A key given back as its code alone keeps what came with it when it was
  // first read: a mouse event's place, a paste's text.
  bool whole = true;
  if (!keys.has_pushed_back && ed.keyboard_macro_mode != KeyboardMacroMode::play && !terminal_values_left(keys)) {
    // The usual case: a whole event, as the terminal's input was decoded.
    set_terminal_modes(ed);
    event = read_terminal_event(ed);
    std::vector<int> values;
    append_event_values(event, values);
    keys.last_key = values.back();
    record_event_values(ed, values);
  } else {
    // Values kept one at a time: a playback, a key given back, a key typed
    // during a playback.
    bool first = true;
    event = event_from_values([&] {
      int value = read_raw_key(ed);
      if (first) keys.reading_group = value == 0;
      first = false;
      return value;
    });
    whole = keys.reading_group;
    if (keys.reading_group) {
      keys.reading_group = false;
      if (ed.keyboard_macro_mode == KeyboardMacroMode::record) keys.macro_group_end = keys.macro_keys.size();
    }
  }
  if (!whole) return event.key;
  if (event.key & KEY_MOUSE) {
    keys.x_position = event.column;
    keys.y_position = event.row;
  }
  if (event.key == KEY_PASTE && ed.keyboard_macro_mode == KeyboardMacroMode::play) open_played_paste(ed);
  return event.key;
}

bool read_paste_piece(Editor& ed, std::string_view& piece) {
  KeyState& keys = ed.keys;
  piece = {};
  if (!keys.paste_open) return false;
  if (keys.paste_played) {
    keys.paste_open = false;  // a recorded text comes in one piece
    if (keys.played_paste < keys.macro_pastes.size()) piece = keys.macro_pastes[keys.played_paste];
    return !piece.empty();
  }
  if (!ed.term.read_paste(keys.paste_piece)) {
    keys.paste_open = false;
    return false;
  }
  // A recording that stopped (at its limit) keeps no more of it.
  if (keys.paste_recorded && ed.keyboard_macro_mode == KeyboardMacroMode::record)
    keys.macro_pastes.back() += keys.paste_piece;
  piece = keys.paste_piece;
  return true;
}

KeyCode read_command_key(Editor& ed) {
  KeyCode key = read_key(ed);
  const KeyBinding* binding = ed.bindings.find(key);
  if (binding && binding->kind == BindingKind::command &&
      (binding->command == ed.keys.meta_prefix || binding->command == ed.keys.ctlx_prefix)) {
    int prefix = binding->command == ed.keys.meta_prefix ? KEY_META : KEY_CTLX;
    KeyCode next = read_key(ed);
    if (next == KEY_PASTE) return next;  // text, never a prefixed command
    int low = ed.case_tables.to_upper(static_cast<unsigned char>(next & 0xFF));
    return (next & ~0xFF) | low | prefix;
  }
  return key;
}

int key_to_char(KeyCode code) {
  if (code == (KEY_CTRL | ' ')) return 0;
  if (code & KEY_CTRL) code = (code & ~KEY_CTRL) ^ 0x40;
  if (code & KEY_FN) code &= 0xFF;
  return code;
}

KeyCode char_to_key(int c) {
  if (c == 0) return KEY_CTRL | ' ';
  if ((c >= 1 && c <= 31) || c == 127) return (c ^ 0x40) | KEY_CTRL;
  return c;
}

}  // namespace bp

namespace bp {

void pause_for_key(Editor& ed) {
  int units = ed.settings.tpause < 0 ? 0 : ed.settings.tpause;
  ed.term.wait_for_key(units > 100000 ? 1000000 : units * 10);
}

// execute-macro sets the mode and read_raw_key takes the recorded keys back
// until the last repetition ends: anything that would wait for the user
// asks here first, since a replay has no user to wait for.
bool keyboard_macro_playing(Editor& ed) { return ed.keyboard_macro_mode == KeyboardMacroMode::play; }

bool abort_key_typed(Editor& ed) {
  // Looking at the terminal comes first: it is where a pending signal is obeyed.
  if (!ed.term.key_waiting()) return false;
  KeyState& keys = ed.keys;
  if (ed.keyboard_macro_mode == KeyboardMacroMode::play) {
    // The playback's own values are not what the user typed: the terminal's
    // byte is looked at, and kept for after the playback when it is not
    // the abort key.
    if (terminal_values_left(keys)) return false;
    read_terminal_values(ed);
    if (keys.terminal_values[0] == key_to_char(ed.abort_key)) {
      keys.terminal_values.clear();
      return true;
    }
    return false;
  }
  // Only one key can be kept back: with one kept already, the check waits.
  if (ed.keys.has_pushed_back) return false;
  int c = read_raw_key(ed);
  if (c == key_to_char(ed.abort_key)) return true;
  ed.keys.has_pushed_back = true;
  ed.keys.pushed_back = c;
  return false;
}

bool stop_requested(Editor& ed) {
  int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (now - ed.keys.last_stop_look_ns < 50'000'000) return false;
  ed.keys.last_stop_look_ns = now;
  return abort_key_typed(ed);
}

Status report_abort(Editor& ed) {
  ed.keyboard_macro_mode = KeyboardMacroMode::stop;  // a recording keeps what it has
  ed.term.beep();
  notice(ed, "[Aborted]");
  return ABORT;
}

}  // namespace bp
