#include "macro/variables.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "display/display.h"
#include "display/message_line.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "search/magic.h"
#include "search/matching.h"
#include "search/replace.h"
#include "commands/editing.h"
#include "commands/modes.h"
#include "commands/motion.h"
#include "commands/regions.h"
#include "display/mode_line.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "system/key_decoder.h"
#include "system/os.h"
#include "text/characters.h"
#include "text/refusals.h"
#include "windows/screens.h"
#include "windows/windows.h"
#include "files/journal.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {

namespace {

// The editor's variables, in ascending order of name: the index is the variable.
enum EnvironmentVariable { ACOUNT, ASAVE, BPASTE, BUFHOOK, CBFLAGS, CBUFNAME, CFNAME, CLIPBOARD, CMDHOOK, CMODE, CURCHAR, CURCOL, CURLINE, CURWIDTH, CURWIND, CWLINE, DEBUG, DESKCOLOR, DIAGFLAG, DISCMD, DISINP, DISPHIGH, EXBHOOK, FCOL, FILLCOL, FLICKER, FMTLEAD, GFLAGS, GMODE, HARDTAB, HILIGHT, HJUMP, HSCRLBAR, HSCROLL, ISTERM, JOURNAL, KILL, LANGUAGE, LASTKEY, LASTMESG, LINE, LTERM, LWIDTH, MATCH, MMOVE, MODEFLAG, MSFLAG, NUMWIND, ORGCOL, ORGROW, OS, OVERLAP, PAGELEN, PALETTE, PARALEAD, PENDING, POPFLAG, POSFLAG, PROGNAME, RAM, READHOOK, REGION, REPLACE, RVAL, SCRNAME, SEARCH, SEARCHPNT, SEED, SOFTTAB, SRES, SSAVE, SSCROLL, STATUS, STERM, SYNTAX, TARGET, TIME, TIMEFLAG, TPAUSE, UTF8, VERSION, VSCRLBAR, WCHARS, WLINE, WRAPHOOK, WRITEHOOK, XPOS, YANKFLAG, YPOS, ENVIRONMENT_COUNT };
const char* const environment_names[ENVIRONMENT_COUNT] = {
    "acount", "asave", "bpaste", "bufhook", "cbflags", "cbufname", "cfname", "clipboard", "cmdhook", "cmode",
    "curchar", "curcol", "curline", "curwidth", "curwind", "cwline", "debug", "deskcolor",
    "diagflag", "discmd", "disinp", "disphigh", "exbhook", "fcol", "fillcol", "flicker",
    "fmtlead", "gflags", "gmode", "hardtab", "hilight", "hjump", "hscrlbar", "hscroll",
    "isterm", "journal", "kill", "language", "lastkey", "lastmesg", "line", "lterm", "lwidth",
    "match", "mmove", "modeflag", "msflag", "numwind", "orgcol", "orgrow", "os",
    "overlap", "pagelen", "palette", "paralead", "pending", "popflag", "posflag", "progname",
    "ram", "readhook", "region", "replace", "rval", "scrname", "search", "searchpnt",
    "seed", "softtab", "sres", "ssave", "sscroll", "status", "sterm", "syntax", "target",
    "time", "timeflag", "tpause", "utf8", "version", "vscrlbar", "wchars", "wline", "wraphook",
    "writehook", "xpos", "yankflag", "ypos"};

std::string truth(bool value) { return value ? "TRUE" : "FALSE"; }
std::string number(int64_t value) {
  // Sizes and positions beyond 32 bits are clamped, never wrapped.
  return integer_to_text(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

HookBinding* hook_of(Editor& ed, int index) {
  switch (index) {
    case BUFHOOK: return &ed.hooks.buffer_hook;
    case CMDHOOK: return &ed.hooks.command_hook;
    case EXBHOOK: return &ed.hooks.exit_buffer_hook;
    case READHOOK: return &ed.hooks.read_hook;
    case WRAPHOOK: return &ed.hooks.wrap_hook;
    case WRITEHOOK: return &ed.hooks.write_hook;
    default: return nullptr;
  }
}

}  // namespace

VariableRef find_variable(Editor& ed, const std::string& name, size_t capacity) {
  if (name.empty()) return {};
  std::string rest = name.substr(1);
  if (name[0] == '$') {
    for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
      if (rest == environment_names[i]) return {VariableKind::environment, i};
    return {};
  }
  if (name[0] == '%') {
    if (rest.size() > USER_VARIABLE_NAME_LIMIT) rest.resize(USER_VARIABLE_NAME_LIMIT);
    if (rest.empty()) return {};
    auto& slots = ed.user_variables;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].name == rest) return {VariableKind::user, static_cast<int>(i)};
    if (static_cast<int>(slots.size()) >= USER_VARIABLE_SLOTS) return {};
    slots.push_back({rest, false, {}});
    return {VariableKind::user, static_cast<int>(slots.size() - 1)};
  }
  if (name[0] == '&' && name.compare(1, 3, "ind") == 0) {
    // The name is the value of the next token of the line.
    std::string token = next_token(ed.macro.line, ed.macro.cursor, capacity);
    return find_variable(ed, evaluate_token(ed, token).value_or(""), capacity);
  }
  return {};
}

namespace {

std::string read_environment(Editor& ed, int index) {
  const Settings& s = ed.settings;
  Window& window = *ed.current_window;
  Buffer& buffer = *ed.current_buffer;
  const Position& point = window.point;
  switch (index) {
    case ACOUNT: return number(s.acount);
    case ASAVE: return number(s.asave);
    case BUFHOOK: case CMDHOOK: case EXBHOOK: case READHOOK: case WRAPHOOK: case WRITEHOOK:
      return binding_name(&hook_of(ed, index)->binding);
    case CBFLAGS: return number(buffer.flags);
    case CBUFNAME: return buffer.name;
    case CFNAME: return buffer.file_name;
    case CMODE: return number(buffer.modes);
    case CURCHAR:
      return number(point.line == buffer.header ? '\r' : character_at(*point.line, point.offset, ed.settings.utf8));
    case CURCOL: return number(point_column(ed, false));
    case CURLINE: return number(line_number(buffer, point.line));
    case CURWIDTH: return number(ed.term.cols);
    case CURWIND: {
      int count = 1;
      for (Window* w = ed.window_list; w && w != &window; w = w->next) ++count;
      return number(count);
    }
    case CWLINE: return number(1 + lines_above_point(window));
    case DEBUG: return truth(ed.macro.debug);
    case DESKCOLOR: return colour_names[s.desk_colour];
    case DIAGFLAG: return truth(s.diagflag);
    case DISCMD: return truth(ed.message.discmd);
    case DISINP: return truth(ed.message.disinp);
    case DISPHIGH: return truth(s.disphigh);
    case FCOL: return number(window.first_column);
    case FILLCOL: return number(s.fillcol);
    case FLICKER: return truth(s.flicker);
    case FMTLEAD: return s.fmtlead;
    case GFLAGS: return number(ed.global_flags);
    case GMODE: return number(ed.global_modes);
    case HARDTAB: return number(s.hardtab);
    case HILIGHT: return number(s.hilight);
    case HJUMP: return number(s.hjump);
    case HSCRLBAR: return truth(s.hscrlbar);
    case HSCROLL: return truth(s.hscroll);
    case JOURNAL: return truth(s.journal);
    case ISTERM: return key_to_text(ed.isearch_terminator);
    case KILL: return ed.kill_ring.current().text().substr(0, TOKEN_LIMIT);
    case LANGUAGE: return "english";
    case LASTKEY: return number(ed.keys.last_key);
    case LASTMESG: return ed.message.last_message;
    case LINE: return current_line_text(ed);
    case LTERM: return s.lterm;
    case LWIDTH: return number(point.line == buffer.header ? 0 : point.line->used());
    case MATCH: return ed.search.match.as_value();
    case MMOVE: return number(s.mmove);
    case MODEFLAG: return truth(s.modeflag);
    case MSFLAG: return truth(s.msflag);
    case BPASTE: return truth(s.bpaste);
    case NUMWIND: {
      int count = 0;
      for (Window* w = ed.window_list; w; w = w->next) ++count;
      return number(count);
    }
    case ORGCOL: return number(ed.term.col_origin);
    case ORGROW: return number(ed.term.row_origin);
    case OS: return os_name;
    case OVERLAP: return number(s.overlap);
    case PAGELEN: return number(ed.term.rows + 1);
    case PALETTE: return s.palette;
    case PARALEAD: return s.paralead;
    case PENDING: return truth(ed.term.key_waiting());
    case POPFLAG: return truth(s.popflag);
    case POSFLAG: return truth(s.posflag);
    case PROGNAME: return editor_name;
    case RAM: return "0";
    case REGION: {
      Region region;
      if (compute_region(ed, region) != TRUE) return "ERROR";
      return region_to_text(region).substr(0, TOKEN_LIMIT);
    }
    case REPLACE: return ed.search.replacement;
    case RVAL: return number(ed.rval);
    case SCRNAME: return ed.first_screen ? ed.first_screen->name : std::string();
    case SEARCH: return ed.search.pattern;
    case SEARCHPNT: return number(s.searchpnt);
    case SEED: return number(static_cast<int16_t>(ed.macro.random_seed & 0xFFFF));
    case SOFTTAB: return number(s.softtab);
    case SRES: return ed.term.screen_resolution;
    case SSAVE: return truth(s.ssave);
    case SSCROLL: return truth(s.sscroll);
    case SYNTAX: return truth(s.syntax);
    case STATUS: return truth(ed.macro.status);
    case STERM: return key_to_text(ed.search_terminator);
    case TARGET:
      ed.macro.saved_command_flags = ed.last_command_flags;
      return number(ed.goal_column);
    case TIME: return clock_text();
    case TIMEFLAG: return truth(s.timeflag);
    case TPAUSE: return number(s.tpause);
    case UTF8: return truth(s.utf8);
    case VERSION: return editor_version;
    case VSCRLBAR: return truth(s.vscrlbar);
    case WCHARS: {
      std::string list;
      if (s.custom_word_characters)
        for (int c = 0; c < 256; ++c)
          if (s.word_characters[static_cast<size_t>(c)]) list += static_cast<char>(c);
      return list;
    }
    case WLINE: return number(window.rows);
    case XPOS: return number(ed.keys.x_position);
    case YANKFLAG: return truth(s.yankflag);
    case CLIPBOARD: return truth(s.clipboard);
    case YPOS: return number(ed.keys.y_position);
    default: return "ERROR";
  }
}

int assign_environment(Editor& ed, int index, const std::string& value) {
  Settings& s = ed.settings;
  Window& window = *ed.current_window;
  Buffer& buffer = *ed.current_buffer;
  int n = text_to_integer(value);
  bool b = text_to_boolean(value);
  auto mode_lines = [&] { mark_mode_lines(ed); };
  switch (index) {
    // Numbers are kept within what the code that reads them can add to
    // without overflowing.
    case ACOUNT: s.acount = std::max(n, 0); return TRUE;
    case ASAVE: s.asave = std::max(n, 0); return TRUE;
    case BUFHOOK: case CMDHOOK: case EXBHOOK: case READHOOK: case WRAPHOOK: case WRITEHOOK: {
      // A hook's name reads back as "[name]" for a procedure: assigning that
      // text binds the same procedure again.
      std::string name = value;
      if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
      return resolve_binding_name(ed, name, hook_of(ed, index)->binding);
    }
    case CBFLAGS:
      buffer.flags = (buffer.flags & ~(BUFFER_INVISIBLE | BUFFER_CHANGED)) | (n & (BUFFER_INVISIBLE | BUFFER_CHANGED));
      mark_changed(ed, WINDOW_MODE);
      return TRUE;
    case CBUFNAME:
      buffer.name = value.substr(0, BUFFER_NAME_LIMIT);
      window.flags |= WINDOW_MODE;
      return TRUE;
    case CFNAME:
      if (ed.restricted) return refuse_restricted(ed);
      buffer.file_name = value;
      window.flags |= WINDOW_MODE;
      return TRUE;
    case CMODE:
      buffer.modes = n;
      window.flags |= WINDOW_MODE;
      return TRUE;
    case CURCHAR: {
      const Position& point = ed.point();
      int status = delete_chars(ed, bytes_of_characters(point.line, point.offset, buffer.header, 1, s.utf8), false);
      if (status != TRUE) return status;
      // With $utf8 a code point beyond ASCII goes in as its UTF-8 bytes.
      std::string code = s.utf8 && n >= 0x80 ? encode_utf8(n) : std::string();
      if (!code.empty()) status = insert_bytes(ed, code);
      else status = (n & 0xFF) == '\r' ? insert_newline(ed) : linsert(ed, 1, static_cast<unsigned char>(n & 0xFF));
      if (status != TRUE) return status;
      backward_character(ed, false, 1);
      return TRUE;
    }
    case CURCOL: return move_to_column(ed, n);
    case CURLINE: return goto_line(ed, true, n);
    case CURWIDTH: return change_screen_width(ed, true, n);
    case CURWIND: next_window(ed, true, n); return TRUE;
    case CWLINE: {
      int row = 1 + lines_above_point(window);
      int64_t lines = int64_t{n} - row;
      return next_line(ed, true, static_cast<int>(std::clamp<int64_t>(lines, INT_MIN, INT_MAX)));
    }
    case DEBUG: ed.macro.debug = b; return TRUE;
    case DESKCOLOR: {
      std::string upper = value;
      for (char& c : upper) c = static_cast<char>(ed.case_tables.to_upper(static_cast<unsigned char>(c)));
      int colour = colour_index(upper);
      if (colour >= 0) {
        s.desk_colour = colour;
        mark_screen_garbage(ed);
      }
      return TRUE;
    }
    case DIAGFLAG: s.diagflag = b; return TRUE;
    case DISCMD: ed.message.discmd = b; return TRUE;
    case DISINP: ed.message.disinp = b; return TRUE;
    case DISPHIGH:
      if (s.disphigh != b) mark_all_windows(ed);
      s.disphigh = b;
      return TRUE;
    case FCOL:
      window.first_column = std::clamp(n, 0, COLUMN_LIMIT);
      window.flags |= WINDOW_HARD | WINDOW_MODE;
      return TRUE;
    case FILLCOL: s.fillcol = n; return TRUE;
    case FLICKER: s.flicker = b; return TRUE;
    case FMTLEAD: s.fmtlead = value.substr(0, 128); return TRUE;
    case GFLAGS: ed.global_flags = n; return TRUE;
    case GMODE: ed.global_modes = n; return TRUE;
    case HARDTAB:
      s.hardtab = std::clamp(n, 1, TAB_WIDTH_LIMIT);  // a tab is at least one column wide
      mark_all_windows(ed);
      return TRUE;
    case HILIGHT: s.hilight = n > 16 ? 255 : n; mark_all_windows(ed); return TRUE;
    case HJUMP: s.hjump = std::min(std::max(n, 1), std::max(ed.term.cols - 1, 1)); return TRUE;
    case HSCRLBAR: s.hscrlbar = b; return TRUE;
    case HSCROLL:
      s.hscroll = b;
      ed.display.line_shift = 0;
      mark_all_windows(ed);
      return TRUE;
    case ISTERM: ed.isearch_terminator = text_to_key(value); return TRUE;
    case JOURNAL: set_journalling(ed, b); return TRUE;
    case LASTKEY: ed.keys.last_key = n; return TRUE;
    case LASTMESG: ed.message.last_message = value.substr(0, LAST_MESSAGE_LIMIT); return TRUE;
    case LINE: return replace_current_line(ed, value);
    case LTERM: s.lterm = value.substr(0, 128); return TRUE;
    case MMOVE: s.mmove = std::clamp(n, 0, 2); return TRUE;
    case MODEFLAG: s.modeflag = b; mark_all_windows(ed); return TRUE;
    case MSFLAG: s.msflag = b; return TRUE;
    case BPASTE: s.bpaste = b; return TRUE;
    case ORGCOL: return change_screen_column(ed, true, n);
    case ORGROW: return change_screen_row(ed, true, n);
    case OVERLAP: s.overlap = std::max(n, 0); return TRUE;
    case PAGELEN: return change_screen_size(ed, true, n);
    case PALETTE: s.palette = value.substr(0, 48); return TRUE;
    case PARALEAD: s.paralead = value.substr(0, 128); return TRUE;
    case POPFLAG: s.popflag = b; return TRUE;
    case POSFLAG: s.posflag = b; mode_lines(); return TRUE;
    case REPLACE:
      ed.search.replacement = value.substr(0, TOKEN_LIMIT);
      clear_replacement(ed);
      return TRUE;
    case SCRNAME:
      for (Screen* screen = ed.first_screen ? ed.first_screen->next : nullptr; screen; screen = screen->next)
        if (screen->name == value) return select_screen(ed, screen, true);
      return TRUE;
    case SEARCH: set_search_pattern(ed, value.substr(0, TOKEN_LIMIT)); return TRUE;
    case SEARCHPNT: s.searchpnt = n >= 0 && n <= 2 ? n : 0; return TRUE;
    case SEED: {
      int64_t seed = n < 0 ? -static_cast<int64_t>(n) : n;
      // The generator has no cycle through 0: a seed of 0 is taken as 1.
      ed.macro.random_seed = seed == 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(seed, 2147483646));
      return TRUE;
    }
    case SOFTTAB: s.softtab = std::clamp(n, 0, TAB_WIDTH_LIMIT); mark_all_windows(ed); return TRUE;
    case SRES: return ed.term.change_resolution(value) ? TRUE : FALSE;
    case SSAVE: s.ssave = b; return TRUE;
    case SSCROLL: s.sscroll = b; return TRUE;
    case SYNTAX:
      s.syntax = b;
      mark_all_windows(ed);
      return TRUE;
    case STATUS: ed.macro.status = b; return TRUE;
    case STERM: ed.search_terminator = text_to_key(value); return TRUE;
    case TARGET:
      ed.goal_column = n;
      ed.this_command_flags = ed.macro.saved_command_flags;
      return TRUE;
    case TIMEFLAG: s.timeflag = b; mode_lines(); return TRUE;
    case TPAUSE: s.tpause = n; return TRUE;
    case UTF8:
      if (s.utf8 != b) {
        mark_all_windows(ed);
        clear_magic(ed);  // a MAGIC pattern is compiled again for the new characters
      }
      s.utf8 = b;
      return TRUE;
    case VSCRLBAR: s.vscrlbar = b; return TRUE;
    case WCHARS:
      s.word_characters.fill(false);
      s.custom_word_characters = !value.empty();
      for (char c : value) s.word_characters[static_cast<unsigned char>(c)] = true;
      return TRUE;
    case WLINE: return resize_window(ed, true, n);
    case XPOS: ed.keys.x_position = std::clamp(n, 0, MOUSE_COORDINATE_LIMIT); return TRUE;
    case YANKFLAG: s.yankflag = b; return TRUE;
    case CLIPBOARD: s.clipboard = b; return TRUE;
    case YPOS: ed.keys.y_position = std::clamp(n, 0, MOUSE_COORDINATE_LIMIT); return TRUE;
    default: return TRUE;  // read-only: accepted, nothing changes
  }
}

}  // namespace

int assign_variable(Editor& ed, VariableRef ref, const std::string& value) {
  switch (ref.kind) {
    case VariableKind::user: {
      UserVariable& slot = ed.user_variables[static_cast<size_t>(ref.index)];
      slot.has_value = true;
      slot.value = value;
      return value == "ERROR" ? FALSE : TRUE;
    }
    case VariableKind::environment: return assign_environment(ed, ref.index, value);
    case VariableKind::none: break;
  }
  return FALSE;
}

std::string read_variable(Editor& ed, VariableRef ref) {
  switch (ref.kind) {
    case VariableKind::user: {
      const UserVariable& slot = ed.user_variables[static_cast<size_t>(ref.index)];
      return slot.has_value ? slot.value : "ERROR";
    }
    case VariableKind::environment: return read_environment(ed, ref.index);
    case VariableKind::none: break;
  }
  return "ERROR";
}

std::string read_user_variable(Editor& ed, const std::string& name) {
  std::string cut = name.substr(0, USER_VARIABLE_NAME_LIMIT);
  for (const UserVariable& slot : ed.user_variables)
    if (slot.name == cut) return slot.has_value ? slot.value : "ERROR";
  return "ERROR";
}

namespace {

// The name set and display work on: the next token of a running line, as
// it stands, or a reply at the keyboard.
int ask_variable_name(Editor& ed, const char* prompt, std::string& name) {
  if (ed.macro.executing) {
    name = next_token(ed.macro.line, ed.macro.cursor, 11);
    return TRUE;
  }
  return prompt_reply(ed, prompt, name, 11);
}

}  // namespace

int set(Editor& ed, bool f, int n) {
  std::string name;
  int status = ask_variable_name(ed, "Variable to set: ", name);
  if (status != TRUE) return status;
  VariableRef ref = find_variable(ed, name);
  if (ref.kind == VariableKind::none) {
    message_write(ed, "%%No such variable as '%s'", name);
    return FALSE;
  }
  std::string value;
  if (f) {
    value = integer_to_text(n);
  } else if (ed.macro.executing) {
    // A token without a value gives its own text; functions nested too deeply give nothing.
    if (next_argument(ed, value) != TRUE && ed.macro.evaluation_too_deep) return FALSE;
  } else {
    status = prompt_reply(ed, "Value: ", value, static_cast<int>(TOKEN_LIMIT + 1));
    if (status == ABORT) return ABORT;
  }
  status = assign_variable(ed, ref, value);
  if (ed.macro.debug && name != "%track") {
    // Tracing: every assignment shows and waits for a key.
    message_force(ed, "(((%s <- %s)))", name, value);
    update_display(ed, true);
    if (read_key(ed) == ed.abort_key) {
      message_force(ed, "[Macro aborted]");
      return FALSE;
    }
  }
  return status;
}

int display(Editor& ed, bool, int) {
  std::string name;
  int status = ask_variable_name(ed, "Variable to display: ", name);
  if (status != TRUE) return status;
  if (find_variable(ed, name).kind == VariableKind::none) {
    message_write(ed, "%%No such variable as '%s'", name);
    return FALSE;
  }
  std::string value = evaluate_token(ed, name).value_or("");
  message_force(ed, "%s = %s", name, value);
  update_display(ed, true);
  return TRUE;
}

int describe_variables(Editor& ed, bool, int) {
  return show_listing(ed, "Variable list", "Can not display variable list", "[Building variable list]", [&ed] {
    auto line = [](char sign, const std::string& name, const std::string& value) {
      std::string text(1, sign);
      text += name;
      if (text.size() < 14) text.resize(14, ' ');
      return text + value;
    };
    std::vector<std::string> lines;
    for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
      lines.push_back(line('$', environment_names[i], read_variable(ed, {VariableKind::environment, i})));
    lines.emplace_back();
    for (const UserVariable& slot : ed.user_variables)
      lines.push_back(line('%', slot.name, slot.has_value ? slot.value : "ERROR"));
    return lines;
  });
}

}  // namespace bp
