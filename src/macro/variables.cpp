/*
 * Reads and assigns the macro language's variables. A constant table, sorted by name, maps each
 * "$" name to a reader and an optional assigner working on the Editor. "%" names live in
 * ed.user_variables, and a slot is made the first time such a name is looked up. find_variable
 * turns a name into a VariableRef, a kind plus an index, which assign_variable and read_variable
 * then act on; an "&ind" name defers to the value of the next token. The set, display and
 * describe_variables commands build on these, and every value travels as text.
 */
#include "macro/variables.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "commands/editing.h"
#include "commands/modes.h"
#include "commands/motion.h"
#include "commands/regions.h"
#include "display/display.h"
#include "display/message_line.h"
#include "display/mode_line.h"
#include "files/journal.h"
#include "input/binding_names.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "search/magic.h"
#include "search/matching.h"
#include "search/replace.h"
#include "system/key_decoder.h"
#include "system/os.h"
#include "text/buffers.h"
#include "text/characters.h"
#include "text/line_edit.h"
#include "text/refusals.h"
#include "windows/screens.h"
#include "windows/windows.h"

namespace bp {

namespace {

std::string truth(bool value) { return value ? "TRUE" : "FALSE"; }
// For example, a size of 5000000000 reads as "2147483647".
std::string number(int64_t value) {
  // Sizes and positions beyond 32 bits are clamped, never wrapped.
  return integer_to_text(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// An assigned value as a number and as a truth.
int n_of(const std::string& value) { return text_to_integer(value); }
bool b_of(const std::string& value) { return text_to_boolean(value); }

Settings& settings(Editor& ed) { return ed.settings; }
Window& window(Editor& ed) { return *ed.current_window; }
Buffer& buffer(Editor& ed) { return *ed.current_buffer; }

// A hook's value is the name of what it runs.
template <HookBinding Hooks::*hook>
std::string read_hook(Editor& ed) {
  // A hook reads as binding_name's text for its binding.
  return binding_name(ed.commands, &(ed.hooks.*hook).binding);
}

template <HookBinding Hooks::*hook>
Status assign_hook(Editor& ed, const std::string& value) {
  // A hook's name reads back as "[name]" for a procedure: assigning that
  // text binds the same procedure again.
  std::string name = value;
  // "[proc]" becomes "proc"; "[]" is too short to unwrap and is passed on as it stands.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  return resolve_binding_name(ed, name, (ed.hooks.*hook).binding);
}

// A setting that is TRUE or FALSE, or a number, assigned as it is given.
template <auto field>
std::string read_setting(Editor& ed) {
  // The field's type picks the form: bool fields read and assign as TRUE or FALSE, so "T" stores
  // true; all others go through number and n_of.
  if constexpr (std::is_same_v<decltype(ed.settings.*field), bool&>) return truth(ed.settings.*field);
  else return number(ed.settings.*field);
}
template <auto field>
Status assign_setting(Editor& ed, const std::string& value) {
  if constexpr (std::is_same_v<decltype(ed.settings.*field), bool&>) ed.settings.*field = b_of(value);
  else ed.settings.*field = n_of(value);
  return TRUE;
}

// Counts the windows in ed.window_list that come before upto; nullptr counts them all, so $curwind
// is one more than the current window's index.
int count_windows(Editor& ed, const Window* upto) {
  int count = 0;
  for (Window* w = ed.window_list; w && w != upto; w = w->next) ++count;
  return count;
}

// One row of the variable table: the name without its "$", how to read it as text, and how to
// assign it from text.
struct EnvironmentVariable {
  const char* name;
  std::string (*read)(Editor& ed);
  // None for a variable that is only read: assigning it is accepted and
  // changes nothing.
  Status (*assign)(Editor& ed, const std::string& value);
};

// The editor's variables, in ascending order of name. Numbers are kept
// within what the code that reads them can add to without overflowing.
constexpr EnvironmentVariable environment_variables[] = {
    {"acount", [](Editor& ed) { return number(settings(ed).acount); },
     [](Editor& ed, const std::string& v) { settings(ed).acount = std::max(n_of(v), 0); return TRUE; }},
    {"asave", [](Editor& ed) { return number(settings(ed).asave); },
     [](Editor& ed, const std::string& v) { settings(ed).asave = std::max(n_of(v), 0); return TRUE; }},
    {"bpaste", read_setting<&Settings::bpaste>, assign_setting<&Settings::bpaste>},
    {"bufhook", read_hook<&Hooks::buffer_hook>, assign_hook<&Hooks::buffer_hook>},
    {"cbflags", [](Editor& ed) { return number(buffer(ed).flags); },
     [](Editor& ed, const std::string& v) {
       constexpr int settable = BUFFER_INVISIBLE | BUFFER_CHANGED;
       // Only the INVISIBLE and CHANGED bits take the new value; every other flag keeps its old
       // state.
       buffer(ed).flags = (buffer(ed).flags & ~settable) | (n_of(v) & settable);
       mark_changed(ed, WINDOW_MODE);
       return TRUE;
     }},
    {"cbufname", [](Editor& ed) { return buffer(ed).name; },
     [](Editor& ed, const std::string& v) {
       // The name is cut to BUFFER_NAME_LIMIT characters.
       buffer(ed).name = v.substr(0, BUFFER_NAME_LIMIT);
       window(ed).flags |= WINDOW_MODE;
       return TRUE;
     }},
    {"cfname", [](Editor& ed) { return buffer(ed).file_name; },
     [](Editor& ed, const std::string& v) {
       // In restricted mode the file name is refused before anything changes.
       if (ed.restricted) return refuse_restricted(ed);
       buffer(ed).file_name = v;
       journal_file_renamed(ed, buffer(ed));
       window(ed).flags |= WINDOW_MODE;
       return TRUE;
     }},
    {"clipboard", read_setting<&Settings::clipboard>, assign_setting<&Settings::clipboard>},
    {"cmdhook", read_hook<&Hooks::command_hook>, assign_hook<&Hooks::command_hook>},
    {"cmode", [](Editor& ed) { return number(buffer(ed).modes); },
     [](Editor& ed, const std::string& v) {
       // Any number is stored as the modes, unchecked.
       buffer(ed).modes = n_of(v);
       window(ed).flags |= WINDOW_MODE;
       return TRUE;
     }},
    {"curchar",
     [](Editor& ed) {
       const Position& point = window(ed).point;
       // At the header line the character reads as '\r' (13), which is also the value that inserts
       // a newline on assignment.
       if (point.line == buffer(ed).header) return number('\r');
       return number(character_at(*point.line, point.offset, ed.settings.utf8));
     },
     [](Editor& ed, const std::string& v) {
       const Position& point = ed.point();
       bool utf8 = settings(ed).utf8;
       // Assigning replaces the single character at point: it is deleted first, with its byte
       // length counted under the current $utf8 setting.
       Status status =
           delete_chars(ed, bytes_of_characters(point.line, point.offset, buffer(ed).header, 1, utf8), false);
       if (status != TRUE) return status;
       // With $utf8 a code point beyond ASCII goes in as its UTF-8 bytes.
       int n = n_of(v);
       // With $utf8 on, 0x263A goes in as its UTF-8 bytes. Otherwise only the low byte is used, so
       // 0x141 inserts "A", and 13 inserts a newline.
       std::string code = utf8 && n >= 0x80 ? encode_utf8(n) : std::string();
       if (!code.empty()) status = insert_bytes(ed, code);
       else status = (n & 0xFF) == '\r' ? insert_newline(ed) : linsert(ed, 1, static_cast<unsigned char>(n & 0xFF));
       if (status != TRUE) return status;
       // Stepping back leaves point on the character just inserted; the step's own status is
       // ignored.
       ignore(backward_character(ed, false, 1));
       return TRUE;
     }},
    {"curcol", [](Editor& ed) { return number(point_column(ed, false)); },
     [](Editor& ed, const std::string& v) { return move_to_column(ed, n_of(v)); }},
    {"curline", [](Editor& ed) { return number(line_number(buffer(ed), window(ed).point.line)); },
     [](Editor& ed, const std::string& v) { return goto_line(ed, true, n_of(v)); }},
    {"curwidth", [](Editor& ed) { return number(ed.term.cols); },
     [](Editor& ed, const std::string& v) { return change_screen_width(ed, true, n_of(v)); }},
    {"curwind", [](Editor& ed) { return number(1 + count_windows(ed, &window(ed))); },
     [](Editor& ed, const std::string& v) {
       // The switch is attempted, but the assignment reports TRUE whatever next_window returns.
       ignore(next_window(ed, true, n_of(v)));
       return TRUE;
     }},
    {"cwline", [](Editor& ed) { return number(1 + lines_above_point(window(ed))); },
     [](Editor& ed, const std::string& v) {
       int row = 1 + lines_above_point(window(ed));
       // The point moves by the difference from its current row: at row 3, assigning 10 moves down
       // 7. The 64-bit difference is clamped so extreme values cannot overflow an int.
       int64_t lines = int64_t{n_of(v)} - row;
       return next_line(ed, true, static_cast<int>(std::clamp<int64_t>(lines, INT_MIN, INT_MAX)));
     }},
    {"debug", [](Editor& ed) { return truth(ed.macro.debug); },
     [](Editor& ed, const std::string& v) { ed.macro.debug = b_of(v); return TRUE; }},
    {"deskcolor", [](Editor& ed) { return std::string(colour_names[settings(ed).desk_colour]); },
     [](Editor& ed, const std::string& v) {
       std::string upper = v;
       // The name is uppercased with the editor's case tables before lookup. An unknown colour is
       // ignored and the assignment still reports TRUE.
       for (char& c : upper) c = static_cast<char>(ed.case_tables.to_upper(static_cast<unsigned char>(c)));
       int colour = colour_index(upper);
       if (colour >= 0) {
         settings(ed).desk_colour = colour;
         mark_screen_garbage(ed);
       }
       return TRUE;
     }},
    {"diagflag", read_setting<&Settings::diagflag>, assign_setting<&Settings::diagflag>},
    {"discmd", [](Editor& ed) { return truth(ed.message.discmd); },
     [](Editor& ed, const std::string& v) { ed.message.discmd = b_of(v); return TRUE; }},
    {"disinp", [](Editor& ed) { return truth(ed.message.disinp); },
     [](Editor& ed, const std::string& v) { ed.message.disinp = b_of(v); return TRUE; }},
    {"disphigh", [](Editor& ed) { return truth(settings(ed).disphigh); },
     [](Editor& ed, const std::string& v) {
       // The old and new values are compared before storing, so the windows are redrawn only when
       // the setting really changes.
       if (settings(ed).disphigh != b_of(v)) mark_all_windows(ed);
       settings(ed).disphigh = b_of(v);
       return TRUE;
     }},
    {"exbhook", read_hook<&Hooks::exit_buffer_hook>, assign_hook<&Hooks::exit_buffer_hook>},
    {"fcol", [](Editor& ed) { return number(window(ed).first_column); },
     [](Editor& ed, const std::string& v) {
       // The first shown column stays within 0..COLUMN_LIMIT.
       window(ed).first_column = std::clamp(n_of(v), 0, COLUMN_LIMIT);
       window(ed).flags |= WINDOW_HARD | WINDOW_MODE;
       return TRUE;
     }},
    {"fillcol", read_setting<&Settings::fillcol>, assign_setting<&Settings::fillcol>},
    {"flicker", read_setting<&Settings::flicker>, assign_setting<&Settings::flicker>},
    {"fmtlead", [](Editor& ed) { return settings(ed).fmtlead; },
     [](Editor& ed, const std::string& v) { settings(ed).fmtlead = v.substr(0, 128); return TRUE; }},
    {"gflags", [](Editor& ed) { return number(ed.global_flags); },
     [](Editor& ed, const std::string& v) { ed.global_flags = n_of(v); return TRUE; }},
    {"gmode", [](Editor& ed) { return number(ed.global_modes); },
     [](Editor& ed, const std::string& v) { ed.global_modes = n_of(v); return TRUE; }},
    {"hardtab", [](Editor& ed) { return number(settings(ed).hardtab); },
     [](Editor& ed, const std::string& v) {
       settings(ed).hardtab = std::clamp(n_of(v), 1, TAB_WIDTH_LIMIT);  // a tab is at least one column wide
       mark_all_windows(ed);
       return TRUE;
     }},
    {"hilight", [](Editor& ed) { return number(settings(ed).hilight); },
     [](Editor& ed, const std::string& v) {
       // Any value over 16 becomes 255; the others are stored as given.
       settings(ed).hilight = n_of(v) > 16 ? 255 : n_of(v);
       mark_all_windows(ed);
       return TRUE;
     }},
    {"hjump", [](Editor& ed) { return number(settings(ed).hjump); },
     [](Editor& ed, const std::string& v) {
       // The jump is kept at least 1 and under the screen width: with 80 columns its range is
       // 1..79.
       settings(ed).hjump = std::min(std::max(n_of(v), 1), std::max(ed.term.cols - 1, 1));
       return TRUE;
     }},
    {"hscrlbar", read_setting<&Settings::hscrlbar>, assign_setting<&Settings::hscrlbar>},
    {"hscroll", [](Editor& ed) { return truth(settings(ed).hscroll); },
     [](Editor& ed, const std::string& v) {
       settings(ed).hscroll = b_of(v);
       // Turning horizontal scrolling on or off resets the display's line shift.
       ed.display.line_shift = 0;
       mark_all_windows(ed);
       return TRUE;
     }},
    {"isterm", [](Editor& ed) { return key_to_text(ed.isearch_terminator); },
     [](Editor& ed, const std::string& v) { ed.isearch_terminator = text_to_key(v); return TRUE; }},
    {"journal", [](Editor& ed) { return truth(settings(ed).journal); },
     [](Editor& ed, const std::string& v) { set_journalling(ed, b_of(v)); return TRUE; }},
    {"kill", [](Editor& ed) { return ed.kill_ring.current().text().substr(0, TOKEN_LIMIT); }, nullptr},
    {"language", [](Editor&) { return std::string("english"); }, nullptr},
    {"lastkey", [](Editor& ed) { return number(ed.keys.last_key); },
     [](Editor& ed, const std::string& v) { ed.keys.last_key = n_of(v); return TRUE; }},
    {"lastmesg", [](Editor& ed) { return ed.message.last_message; },
     [](Editor& ed, const std::string& v) {
       ed.message.last_message = v.substr(0, LAST_MESSAGE_LIMIT);
       return TRUE;
     }},
    {"line", [](Editor& ed) { return current_line_text(ed); },
     [](Editor& ed, const std::string& v) { return replace_current_line(ed, v); }},
    {"lterm", [](Editor& ed) { return settings(ed).lterm; },
     [](Editor& ed, const std::string& v) { settings(ed).lterm = v.substr(0, 128); return TRUE; }},
    {"lwidth",
     [](Editor& ed) {
       const Position& point = window(ed).point;
       // The width is the line's used bytes, or 0 at the header line.
       return number(point.line == buffer(ed).header ? 0 : point.line->used());
     },
     nullptr},
    {"match", [](Editor& ed) { return ed.search.match.as_value(); }, nullptr},
    {"mmove", [](Editor& ed) { return number(settings(ed).mmove); },
     [](Editor& ed, const std::string& v) { settings(ed).mmove = std::clamp(n_of(v), 0, 2); return TRUE; }},
    {"modeflag", [](Editor& ed) { return truth(settings(ed).modeflag); },
     [](Editor& ed, const std::string& v) {
       settings(ed).modeflag = b_of(v);
       mark_all_windows(ed);
       return TRUE;
     }},
    {"msflag", read_setting<&Settings::msflag>, assign_setting<&Settings::msflag>},
    {"numwind", [](Editor& ed) { return number(count_windows(ed, nullptr)); }, nullptr},
    {"orgcol", [](Editor& ed) { return number(ed.term.col_origin); },
     [](Editor& ed, const std::string& v) { return change_screen_column(ed, true, n_of(v)); }},
    {"orgrow", [](Editor& ed) { return number(ed.term.row_origin); },
     [](Editor& ed, const std::string& v) { return change_screen_row(ed, true, n_of(v)); }},
    {"os", [](Editor&) { return std::string(os_name); }, nullptr},
    {"overlap", [](Editor& ed) { return number(settings(ed).overlap); },
     [](Editor& ed, const std::string& v) { settings(ed).overlap = std::max(n_of(v), 0); return TRUE; }},
    {"pagelen", [](Editor& ed) { return number(ed.term.rows + 1); },
     [](Editor& ed, const std::string& v) { return change_screen_size(ed, true, n_of(v)); }},
    {"palette", [](Editor& ed) { return settings(ed).palette; },
     [](Editor& ed, const std::string& v) { settings(ed).palette = v.substr(0, 48); return TRUE; }},
    {"paralead", [](Editor& ed) { return settings(ed).paralead; },
     [](Editor& ed, const std::string& v) { settings(ed).paralead = v.substr(0, 128); return TRUE; }},
    {"pending", [](Editor& ed) { return truth(ed.term.key_waiting()); }, nullptr},
    {"popflag", read_setting<&Settings::popflag>, assign_setting<&Settings::popflag>},
    {"posflag", [](Editor& ed) { return truth(settings(ed).posflag); },
     [](Editor& ed, const std::string& v) {
       settings(ed).posflag = b_of(v);
       mark_mode_lines(ed);
       return TRUE;
     }},
    {"progname", [](Editor&) { return std::string(editor_name); }, nullptr},
    {"ram", [](Editor&) { return std::string("0"); }, nullptr},
    {"readhook", read_hook<&Hooks::read_hook>, assign_hook<&Hooks::read_hook>},
    {"region",
     [](Editor& ed) {
       Region region;
       // Without a valid region the value is "ERROR"; otherwise the region's text is cut to
       // TOKEN_LIMIT.
       if (compute_region(ed, region) != TRUE) return std::string("ERROR");
       return region_to_text(region).substr(0, TOKEN_LIMIT);
     },
     nullptr},
    {"replace", [](Editor& ed) { return ed.search.replacement; },
     [](Editor& ed, const std::string& v) {
       // The new replacement is stored cut to TOKEN_LIMIT, then clear_replacement is called.
       ed.search.replacement = v.substr(0, TOKEN_LIMIT);
       clear_replacement(ed);
       return TRUE;
     }},
    {"rval", [](Editor& ed) { return number(ed.rval); }, nullptr},
    {"scrname", [](Editor& ed) { return ed.first_screen ? ed.first_screen->name : std::string(); },
     [](Editor& ed, const std::string& v) {
       // The search skips the first screen. A name that matches no later screen changes nothing
       // and still reports TRUE.
       for (Screen* screen = ed.first_screen ? ed.first_screen->next : nullptr; screen; screen = screen->next)
         if (screen->name == v) return select_screen(ed, screen, true);
       return TRUE;
     }},
    {"search", [](Editor& ed) { return ed.search.pattern; },
     [](Editor& ed, const std::string& v) {
       set_search_pattern(ed, v.substr(0, TOKEN_LIMIT));
       return TRUE;
     }},
    {"searchpnt", [](Editor& ed) { return number(settings(ed).searchpnt); },
     [](Editor& ed, const std::string& v) {
       int n = n_of(v);
       // Values outside 0..2 become 0, not the nearest bound: 5 gives 0 here, while $mmove clamps
       // 5 to 2.
       settings(ed).searchpnt = n >= 0 && n <= 2 ? n : 0;
       return TRUE;
     }},
    {"seed", [](Editor& ed) { return number(static_cast<int16_t>(ed.macro.random_seed & 0xFFFF)); },
     [](Editor& ed, const std::string& v) {
       int n = n_of(v);
       // The absolute value is taken in 64 bits, so INT_MIN does not overflow. It is capped at
       // 2147483646.
       int64_t seed = n < 0 ? -static_cast<int64_t>(n) : n;
       // The generator has no cycle through 0: a seed of 0 is taken as 1.
       ed.macro.random_seed = seed == 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(seed, 2147483646));
       return TRUE;
     }},
    {"softtab", [](Editor& ed) { return number(settings(ed).softtab); },
     [](Editor& ed, const std::string& v) {
       // Unlike $hardtab, a soft tab width of 0 is allowed.
       settings(ed).softtab = std::clamp(n_of(v), 0, TAB_WIDTH_LIMIT);
       mark_all_windows(ed);
       return TRUE;
     }},
    {"sres", [](Editor& ed) { return ed.term.screen_resolution; },
     [](Editor& ed, const std::string& v) { return ed.term.change_resolution(v) ? TRUE : FALSE; }},
    {"ssave", read_setting<&Settings::ssave>, assign_setting<&Settings::ssave>},
    {"sscroll", read_setting<&Settings::sscroll>, assign_setting<&Settings::sscroll>},
    {"status", [](Editor& ed) { return truth(ed.macro.status); },
     [](Editor& ed, const std::string& v) { ed.macro.status = b_of(v); return TRUE; }},
    {"sterm", [](Editor& ed) { return key_to_text(ed.search_terminator); },
     [](Editor& ed, const std::string& v) { ed.search_terminator = text_to_key(v); return TRUE; }},
    {"syntax", [](Editor& ed) { return truth(settings(ed).syntax); },
     [](Editor& ed, const std::string& v) {
       settings(ed).syntax = b_of(v);
       mark_all_windows(ed);
       return TRUE;
     }},
    {"target",
     [](Editor& ed) {
       // Reading saves the last command's flags, and assigning puts them back as this command's
       // flags, so a read followed by an assignment carries them across the macro step.
       ed.macro.saved_command_flags = ed.last_command_flags;
       return number(ed.goal_column);
     },
     [](Editor& ed, const std::string& v) {
       ed.goal_column = n_of(v);
       ed.this_command_flags = ed.macro.saved_command_flags;
       return TRUE;
     }},
    {"time", [](Editor&) { return clock_text(); }, nullptr},
    {"timeflag", [](Editor& ed) { return truth(settings(ed).timeflag); },
     [](Editor& ed, const std::string& v) {
       settings(ed).timeflag = b_of(v);
       mark_mode_lines(ed);
       return TRUE;
     }},
    {"tpause", read_setting<&Settings::tpause>, assign_setting<&Settings::tpause>},
    {"utf8", [](Editor& ed) { return truth(settings(ed).utf8); },
     [](Editor& ed, const std::string& v) {
       // The comparison happens before the store, so windows are redrawn and the pattern is
       // cleared only on a real change.
       if (settings(ed).utf8 != b_of(v)) {
         mark_all_windows(ed);
         clear_magic(ed);  // a MAGIC pattern is compiled again for the new characters
       }
       settings(ed).utf8 = b_of(v);
       return TRUE;
     }},
    {"version", [](Editor&) { return std::string(editor_version); }, nullptr},
    {"vscrlbar", read_setting<&Settings::vscrlbar>, assign_setting<&Settings::vscrlbar>},
    {"wchars",
     [](Editor& ed) {
       const Settings& s = settings(ed);
       std::string list;
       // Only a custom set is listed; the default set reads as an empty text.
       if (s.custom_word_characters)
         for (int c = 0; c < 256; ++c)
           if (s.word_characters[static_cast<size_t>(c)]) list += static_cast<char>(c);
       return list;
     },
     [](Editor& ed, const std::string& v) {
       Settings& s = settings(ed);
       s.word_characters.fill(false);
       // A non-empty value such as "abc_" replaces the set; an empty one clears the table and
       // marks the set as no longer custom.
       s.custom_word_characters = !v.empty();
       for (char c : v) s.word_characters[static_cast<unsigned char>(c)] = true;
       return TRUE;
     }},
    {"wline", [](Editor& ed) { return number(window(ed).rows); },
     [](Editor& ed, const std::string& v) { return resize_window(ed, true, n_of(v)); }},
    {"wraphook", read_hook<&Hooks::wrap_hook>, assign_hook<&Hooks::wrap_hook>},
    {"writehook", read_hook<&Hooks::write_hook>, assign_hook<&Hooks::write_hook>},
    {"xpos", [](Editor& ed) { return number(ed.keys.x_position); },
     [](Editor& ed, const std::string& v) {
       // Mouse coordinates stay within 0..MOUSE_COORDINATE_LIMIT.
       ed.keys.x_position = std::clamp(n_of(v), 0, MOUSE_COORDINATE_LIMIT);
       return TRUE;
     }},
    {"yankflag", read_setting<&Settings::yankflag>, assign_setting<&Settings::yankflag>},
    {"ypos", [](Editor& ed) { return number(ed.keys.y_position); },
     [](Editor& ed, const std::string& v) {
       ed.keys.y_position = std::clamp(n_of(v), 0, MOUSE_COORDINATE_LIMIT);
       return TRUE;
     }},
};
constexpr int ENVIRONMENT_COUNT = static_cast<int>(std::size(environment_variables));

// A compile-time check that the names strictly ascend, so an unsorted or duplicated name stops the
// build.
constexpr bool names_ascend() {
  for (int i = 1; i < ENVIRONMENT_COUNT; ++i)
    if (std::string_view(environment_variables[i - 1].name) >= environment_variables[i].name) return false;
  return true;
}
static_assert(names_ascend(), "the editor's variables are kept in order of name");

}  // namespace

// Needs the leading "$" and an exact, case-sensitive name from the table.
bool is_environment_variable(std::string_view name) {
  if (name.empty() || name[0] != '$') return false;
  for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
    if (name.substr(1) == environment_variables[i].name) return true;
  return false;
}

VariableRef find_variable(Editor& ed, const std::string& name, size_t capacity) {
  if (name.empty()) return {};
  std::string rest = name.substr(1);
  // An unknown "$" name gives an empty reference (kind none).
  if (name[0] == '$') {
    for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
      if (rest == environment_variables[i].name) return {VariableKind::environment, i};
    return {};
  }
  if (name[0] == '%') {
    // Names are cut to USER_VARIABLE_NAME_LIMIT, so two names that differ only past the limit
    // share one slot; "%" alone names nothing.
    if (rest.size() > USER_VARIABLE_NAME_LIMIT) rest.resize(USER_VARIABLE_NAME_LIMIT);
    if (rest.empty()) return {};
    auto& slots = ed.user_variables;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].name == rest) return {VariableKind::user, static_cast<int>(i)};
    // Once USER_VARIABLE_SLOTS slots are in use, a new name is refused. Otherwise the lookup
    // itself makes a slot with no value, which reads as "ERROR" until it is assigned.
    if (static_cast<int>(slots.size()) >= USER_VARIABLE_SLOTS) return {};
    slots.push_back({rest, false, {}});
    return {VariableKind::user, static_cast<int>(slots.size() - 1)};
  }
  // Any name starting with "&ind" matches. If %p holds "%count", "&ind %p" refers to %count; a
  // token with no value looks up "" and finds nothing.
  if (name[0] == '&' && name.compare(1, 3, "ind") == 0) {
    // The name is the value of the next token of the line.
    std::string token = next_token(ed.macro.line, ed.macro.cursor, capacity);
    return find_variable(ed, evaluate_token(ed, token).value_or(""), capacity);
  }
  return {};
}

Status assign_variable(Editor& ed, VariableRef ref, const std::string& value) {
  switch (ref.kind) {
    case VariableKind::user: {
      UserVariable& slot = ed.user_variables[static_cast<size_t>(ref.index)];
      slot.has_value = true;
      slot.value = value;
      // The slot takes the value even when it is "ERROR", but the status is then FALSE.
      return value == "ERROR" ? FALSE : TRUE;
    }
    case VariableKind::environment: {
      auto assign = environment_variables[ref.index].assign;
      return assign ? assign(ed, value) : TRUE;
    }
    case VariableKind::none: break;
  }
  // An empty reference cannot be assigned.
  return FALSE;
}

std::string read_variable(Editor& ed, VariableRef ref) {
  switch (ref.kind) {
    case VariableKind::user: {
      const UserVariable& slot = ed.user_variables[static_cast<size_t>(ref.index)];
      // A slot that has never been assigned reads as "ERROR".
      return slot.has_value ? slot.value : "ERROR";
    }
    case VariableKind::environment: return environment_variables[ref.index].read(ed);
    case VariableKind::none: break;
  }
  return "ERROR";
}

// Unlike find_variable, reading by name never makes a slot.
std::string read_user_variable(Editor& ed, const std::string& name) {
  std::string cut = name.substr(0, USER_VARIABLE_NAME_LIMIT);
  for (const UserVariable& slot : ed.user_variables)
    if (slot.name == cut) return slot.has_value ? slot.value : "ERROR";
  return "ERROR";
}

namespace {

// The name set and display work on: the next token of a running line, as
// it stands, or a reply at the keyboard.
Status ask_variable_name(Editor& ed, const char* prompt, std::string& name) {
  if (ed.macro.executing) {
    // On a running line the name token is taken as it stands, without being evaluated, and cut to
    // the capacity of 11.
    name = next_token(ed.macro.line, ed.macro.cursor, 11);
    return TRUE;
  }
  return prompt_reply(ed, prompt, name, 11);
}

}  // namespace

Status set(Editor& ed, bool f, int n) {
  std::string name;
  Status status = ask_variable_name(ed, "Variable to set: ", name);
  if (status != TRUE) return status;
  VariableRef ref = find_variable(ed, name);
  if (ref.kind == VariableKind::none) {
    message_write(ed, "%%No such variable as '%s'", name);
    return FALSE;
  }
  std::string value;
  // A numeric argument becomes the value: an argument of 5 assigns "5".
  if (f) {
    value = integer_to_text(n);
  } else if (ed.macro.executing) {
    // A token without a value gives its own text; functions nested too deeply give nothing.
    if (next_argument(ed, value) != TRUE && ed.macro.evaluation_too_deep) return FALSE;
  } else {
    status = prompt_reply(ed, "Value: ", value, static_cast<int>(TOKEN_LIMIT + 1));
    // Only ABORT stops the assignment; any other status assigns the reply as typed.
    if (status == ABORT) return ABORT;
  }
  status = assign_variable(ed, ref, value);
  // The assignment has already happened when tracing shows it, and assignments to %track are never
  // traced.
  if (ed.macro.debug && name != "%track") {
    // Tracing: every assignment shows and waits for a key.
    message_force(ed, "(((%s <- %s)))", name, value);
    update_display(ed, true);
    // The abort key ends the macro with FALSE, even though the assignment has already succeeded.
    if (read_key(ed) == ed.abort_key) {
      message_force(ed, "[Macro aborted]");
      return FALSE;
    }
  }
  return status;
}

Status display(Editor& ed, bool, int) {
  std::string name;
  Status status = ask_variable_name(ed, "Variable to display: ", name);
  if (status != TRUE) return status;
  // The check goes through find_variable, so displaying an unknown "%" name makes an empty slot
  // for it.
  if (find_variable(ed, name).kind == VariableKind::none) {
    message_write(ed, "%%No such variable as '%s'", name);
    return FALSE;
  }
  // The name is evaluated as a token, so a user variable with no value shows "ERROR".
  std::string value = evaluate_token(ed, name).value_or("");
  message_force(ed, "%s = %s", name, value);
  update_display(ed, true);
  return TRUE;
}

Status describe_variables(Editor& ed, bool, int) {
  return show_listing(ed, "Variable list", "Can not display variable list", "[Building variable list]", [&ed] {
    // Each line is the sign and name, padded to 14 columns, followed by the value.
    auto line = [](char sign, const std::string& name, const std::string& value) {
      std::string text(1, sign);
      text += name;
      if (text.size() < 14) text.resize(14, ' ');
      return text + value;
    };
    std::vector<std::string> lines;
    for (const EnvironmentVariable& variable : environment_variables)
      lines.push_back(line('$', variable.name, variable.read(ed)));
    // An empty line separates the editor's variables from the user's.
    lines.emplace_back();
    for (const UserVariable& slot : ed.user_variables)
      lines.push_back(line('%', slot.name, slot.has_value ? slot.value : "ERROR"));
    return lines;
  });
}

}  // namespace bp
