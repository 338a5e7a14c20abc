/*
 * Reads replies on the message line: yes/no answers, free-text replies and names with completion.
 * While a command line runs, prompt_reply and prompt_with_completion take the next token of that
 * line through take_line_reply instead of keys. Otherwise read_reply and prompt_with_completion
 * loop over read_key, echoing what is typed, and their editing keys take echoed columns back with
 * drop_last. Completion gathers candidates from the command table, the buffer list or a directory,
 * extends the reply while they agree, and pops up a list when they don't. A ReplyOnMessageLine
 * guard holds for the whole wait.
 */
#include "input/prompts.h"

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "input/line_tokens.h"
#include "input/pop_up.h"
#include "system/os.h"
#include "text/buffers.h"
#include "text/characters.h"
#include "text/line_edit.h"
#include "text/refusals.h"
#include "windows/windows.h"

namespace bp {

namespace {

constexpr int COMMAND_NAME_LIMIT = 128;
// Columns of the last pattern shown in the search prompt.
constexpr int LAST_PATTERN_COLUMNS = 64;

// While a prompt waits, a redrawn screen leaves the cursor on the message line.
class ReplyOnMessageLine {
 public:
  // Saves the flag it overrides, so nested prompts restore the outer state when their guards end.
  explicit ReplyOnMessageLine(Editor& ed) : ed_(ed), saved_(ed.message.reading_reply) {
    ed.message.reading_reply = true;
  }
  ~ReplyOnMessageLine() { ed_.message.reading_reply = saved_; }
  ReplyOnMessageLine(const ReplyOnMessageLine&) = delete;
  ReplyOnMessageLine& operator=(const ReplyOnMessageLine&) = delete;

 private:
  Editor& ed_;
  bool saved_;
};
constexpr int BUFFER_NAME_REPLY_SIZE = 32;

}  // namespace

// For example, 0x01 gives "^A" and 0x7F gives "^?" (0x7F ^ 0x40 is 0x3F), while bytes from 0x80 up
// show as themselves.
std::string echo_form(unsigned char c) {
  if (c == '\r') return "<NL>";
  if (c < 0x20 || c == 0x7F) return std::string{'^', static_cast<char>(c ^ 0x40)};
  return std::string(1, static_cast<char>(c));
}

namespace {

// Drops the last character (or the bytes typed so far of one) of a reply
// whose echo shows, and the bytes of its echo from the message line.
void drop_last_character(Editor& ed, std::string& reply) {
  // With UTF-8, for "aé" (bytes 61 C3 A9) start is 1 and two echoed bytes are taken back. An ASCII
  // control byte counts the columns of its caret form.
  int end = static_cast<int>(reply.size());
  // The first bytes of a character not yet whole go together.
  int unfinished = unfinished_sequence_length(reply);
  int start = unfinished > 0 ? end - unfinished : previous_character(reply, end, true);
  const auto* bytes = reinterpret_cast<const unsigned char*>(reply.data());
  int echoed = 0;
  for (int at = start; at < end;) {
    CodePoint code = read_code(bytes + at, end - at);
    if (code.value >= 0 && code.value < 0x80) echoed += static_cast<int>(echo_form(bytes[at]).size());
    else echoed += code.length;
    at += code.length;
  }
  reply.resize(static_cast<size_t>(start));
  message_take_back(ed, echoed);
}

// always_shown is set by the completion prompts, which echo every byte whatever $disinp says.
// Without UTF-8 one byte goes: 0x01 takes back the two columns of "^A".
void drop_last(Editor& ed, std::string& reply, bool always_shown) {
  if (reply.empty()) return;
  bool shown = always_shown || ed.message.disinp;
  if (ed.settings.utf8 && shown) {
    drop_last_character(ed, reply);
    return;
  }
  int columns = static_cast<int>(echo_form(static_cast<unsigned char>(reply.back())).size());
  reply.pop_back();
  // A reply $disinp keeps from the screen leaves no trace there, not even
  // its length by the cursor.
  if (shown) message_take_back(ed, columns);
}

// Appends only what fits in size bytes and echoes it whatever $disinp says. With size 10, a reply
// of 8 bytes and text "abcd", only "ab" is added.
void type_in(Editor& ed, std::string& reply, const std::string& text, size_t size) {
  std::string typed = text.substr(0, size - std::min(size, reply.size()));
  reply += typed;
  message_put_text(ed, typed);
}

// A prefix must match at the start of a name. An empty prefix matches every name, in table or
// buffer-list order.
std::vector<std::string> candidates(Editor& ed, Completion kind, const std::string& prefix) {
  std::vector<std::string> names;
  if (kind == Completion::command) {
    for (const CommandEntry& entry : ed.commands)
      if (std::string_view(entry.name).substr(0, prefix.size()) == prefix) names.push_back(entry.name);
  } else if (kind == Completion::buffer) {
    for (Buffer* b = ed.buffer_list; b; b = b->next)
      if (b->name.compare(0, prefix.size(), prefix) == 0) names.push_back(b->name);
  } else {
    names = file_names_for(prefix);
  }
  return names;
}

void show_completion_list(Editor& ed, Completion kind, const std::string& reply) {
  Buffer* list = find_buffer(ed, "[Completion list]", true, BUFFER_INVISIBLE);
  if (!list || clear_buffer(ed, *list) != TRUE) {
    ignore(report_abort(ed));
    return;
  }
  for (const std::string& name : candidates(ed, kind, reply)) ignore(append_line(ed, *list, name));
  ignore(pop_up_buffer(ed, *list));
}

// Completes a command or buffer name as far as the candidates agree.
// Returns true when the reply has become one whole name.
bool complete_name(Editor& ed, Completion kind, std::string& reply) {
  // Grows the reply one character per pass while every candidate has the same next character. With
  // only "help" left and reply "he", it adds "l" and "p" and returns true. When one name is a
  // prefix of another, it stops at the shorter one and returns false. The beep comes only when
  // nothing matched at the start.
  size_t limit = kind == Completion::command ? COMMAND_NAME_LIMIT : BUFFER_NAME_REPLY_SIZE;
  bool first_pass = true;
  while (reply.size() < limit) {
    std::vector<std::string> names = candidates(ed, kind, reply);
    if (names.empty()) {
      if (first_pass) ed.term.beep();
      return false;
    }
    size_t p = reply.size();
    auto next_of = [&](const std::string& name) { return p < name.size() ? name[p] : '\0'; };
    char next = next_of(names.front());
    for (const std::string& name : names)
      if (next_of(name) != next) return false;
    if (next == '\0') return true;
    reply += next;
    message_put_char(ed, static_cast<unsigned char>(next));
    ed.term.flush();
    first_pass = false;
  }
  return false;
}

// Completes a file name as far as the matching names agree; true when it
// named exactly one file.
bool complete_file(Editor& ed, std::string& reply, size_t size) {
  // An empty reply completes nothing, so Space there lists the whole current directory.
  if (reply.empty()) return false;
  std::vector<std::string> names = file_names_for(reply);
  if (names.empty()) {
    ed.term.beep();
    return false;
  }
  std::string candidate = names.front();
  size_t p = reply.size();
  // Gives up without typing when any name ends at, or differs in, the first byte after the reply;
  // otherwise the candidate shrinks to the prefix all the names share. For "src/m" with
  // "src/main.c" and "src/make/", "a" is typed.
  for (size_t i = 1; i < names.size(); ++i) {
    const std::string& other = names[i];
    if (p >= other.size() || p >= candidate.size() || other[p] != candidate[p]) return false;
    size_t common = p;
    while (common < candidate.size() && common < other.size() && candidate[common] == other[common]) ++common;
    candidate.resize(common);
  }
  if (p < candidate.size()) type_in(ed, reply, candidate.substr(p), size);
  // A lone directory is typed in but still gives false, so the caller lists what it holds.
  return names.size() == 1 && candidate.back() != '/';
}

// "~/", "~user/" and "$NAME/" typed in a file-name reply become the directory they name.
bool expand_file_reply(Editor& ed, std::string& reply, size_t size) {
  // Runs when "/" is typed: "~" is $HOME, "~name" asks home_directory_of, and "$NAME" tries the
  // name and then its upper-case form. An unset variable expands to nothing, leaving just "/".
  // When no directory is found, false lets the "/" be typed as usual.
  std::optional<std::string> directory;
  if (!reply.empty() && reply[0] == '~') {
    std::string user = reply.substr(1);
    if (user.empty()) {
      directory = environment("HOME");
    } else {
      directory = home_directory_of(user);
    }
  } else if (reply.size() >= 2 && reply[0] == '$') {
    std::string name = reply.substr(1);
    directory = environment(name);
    if (!directory) {
      for (char& c : name) c = static_cast<char>(ed.case_tables.to_upper(static_cast<unsigned char>(c)));
      directory = environment(name);
    }
    if (!directory) directory = std::string();
  } else {
    return false;
  }
  if (!directory) return false;
  while (!reply.empty()) drop_last(ed, reply, true);
  // The old reply has just been taken off the screen byte by byte. The directory replaces it, and
  // a "/" is added when the directory lacks one and there is room.
  type_in(ed, reply, *directory, size);
  if ((reply.empty() || reply.back() != '/') && reply.size() < size) type_in(ed, reply, "/", size);
  return true;
}

void write_prompt(Editor& ed, Completion kind, const std::string& prompt, const std::string& fallback,
                  const std::string& reply) {
  // Command prompts show no ": ". A fallback shows in brackets, as in "Buffer[main]: " for the
  // prompt "Buffer".
  if (prompt.empty() && reply.empty()) return;
  if (kind == Completion::command) message_write(ed, "%s%s", prompt, reply);
  else if (!fallback.empty()) message_write(ed, "%s[%s]: %s", prompt, fallback, reply);
  else message_write(ed, "%s: %s", prompt, reply);
}

}  // namespace

Status take_line_reply(Editor& ed, std::string& reply, int size) {
  MacroState& macro = ed.macro;
  // next_token keeps at most size - 1 bytes, and the evaluated value, which may be longer, is cut
  // to the same length below. With no evaluator set, the token is its own value.
  std::string token = next_token(macro.line, macro.cursor, static_cast<size_t>(size > 0 ? size : 1));
  auto value = ed.evaluate_token ? ed.evaluate_token(token) : std::optional<std::string>(token);
  if (!value) {
    reply = token;
    return FALSE;
  }
  reply = *value;
  if (size > 0 && reply.size() > static_cast<size_t>(size - 1)) reply.resize(static_cast<size_t>(size - 1));
  return TRUE;
}

void echo_input(Editor& ed, const std::string& text) {
  if (ed.message.disinp) message_put_text(ed, text);
}

void echo_command(Editor& ed, const std::string& text) {
  if (ed.message.discmd) message_put_text(ed, text);
}

std::string pasted_reply_text(Editor& ed, size_t room, bool name) {
  std::string text;
  bool line_ended = false;
  std::string_view piece;
  // Reading goes on after a line break or a full reply until the paste is used up, so the rest of
  // it is drained: "ab\ncd" with room 10 gives "ab". With name set, tabs and other control bytes
  // are dropped and do not count against room.
  while (read_paste_piece(ed, piece)) {
    for (size_t i = 0; i < piece.size() && !line_ended && text.size() < room; ++i) {
      unsigned char byte = static_cast<unsigned char>(piece[i]);
      line_ended = byte == '\r' || byte == '\n';
      if (!line_ended && !(name && (byte < 0x20 || byte == 0x7F))) text += static_cast<char>(byte);
    }
  }
  return text;
}

Status prompt_yes_no(Editor& ed, const std::string& text) {
  std::string question = text + " [y/n]? ";
  if (question.size() > 127) question.resize(127);
  message_write(ed, "%s", question);
  ReplyOnMessageLine waiting(ed);
  KeyCode key = read_command_key(ed);
  // The abort key is checked first, so it counts even when it carries a modifier. Any other key
  // with a modifier, ^Y or M-y included, answers no.
  if (key == ed.abort_key) return ABORT;
  constexpr int modifiers = KEY_CTRL | KEY_META | KEY_CTLX | KEY_FN | KEY_MOUSE | KEY_ALT;
  if (key & modifiers) return FALSE;
  return key == 'y' || key == 'Y' ? TRUE : FALSE;
}

Status prompt_reply(Editor& ed, const std::string& prompt, std::string& reply, int size) {
  // A command run from a command line takes its reply from the line.
  if (ed.macro.executing) return take_line_reply(ed, reply, size);
  if (ed.message.discmd) message_write(ed, "%s", prompt);
  else message_start_reply(ed);
  return read_reply(ed, reply, size, ctrl_key('M'));
}

Status read_reply(Editor& ed, std::string& reply, int size, KeyCode terminator) {
  // Keys are tried in a fixed order: paste, terminator, abort, mouse and FN keys (ignored), then
  // BS/DEL, ^K, ^U and the quote key. After the quote key, the next key goes into the reply, even
  // the terminator or the abort key.
  ReplyOnMessageLine waiting(ed);
  reply.clear();
  bool quoted = false;
  while (true) {
    KeyCode key = read_key(ed);
    int c = key_to_char(key);
    if (key == KEY_PASTE) {
      quoted = false;
      size_t room = static_cast<int>(reply.size()) < size - 1 ? static_cast<size_t>(size - 1) - reply.size() : 0;
      for (char ch : pasted_reply_text(ed, room, false)) {
        reply += ch;
        echo_input(ed, echo_form(static_cast<unsigned char>(ch)));
      }
      ed.term.flush();
      continue;
    }
    if (!quoted && key == terminator) {
      message_erase(ed);
      // An empty reply ends as FALSE, whereas ^K below ends with an empty reply and TRUE.
      return reply.empty() ? FALSE : TRUE;
    }
    if (!quoted && key == ed.abort_key) {
      ignore(report_abort(ed));
      ed.term.flush();
      return ABORT;
    }
    if (!quoted && (key & (KEY_MOUSE | KEY_FN))) continue;
    if (!quoted && (c == 0x7F || c == 8)) {
      drop_last(ed, reply, false);
    } else if (!quoted && c == 0x0B) {
      reply.clear();
      message_write(ed, "");
      ed.term.flush();
      return TRUE;
    } else if (!quoted && c == 0x15) {
      while (!reply.empty()) drop_last(ed, reply, false);
    } else if (!quoted && key == ed.quote_key) {
      quoted = true;
    } else {
      quoted = false;
      // A quoted mouse or FN key enters its text form, such as "FN^A", byte by byte while room
      // lasts.
      if (key & (KEY_MOUSE | KEY_FN)) {
        for (char ch : key_to_text(key)) {
          if (static_cast<int>(reply.size()) >= size - 1) break;
          reply += ch;
          echo_input(ed, echo_form(static_cast<unsigned char>(ch)));
        }
      } else if (static_cast<int>(reply.size()) >= size - 1 || c > 0xFF) {
        // A full reply takes nothing more; prefixed keys have no character.
      } else {
        reply += static_cast<char>(c);
        echo_input(ed, echo_form(static_cast<unsigned char>(c)));
      }
    }
    ed.term.flush();
  }
}

std::optional<std::string> prompt_with_completion(Editor& ed, const std::string& prompt, const std::string& fallback,
                                                  Completion kind, int size) {
  // Run from a command line, the reply is the line's next token, with no completion and no
  // fallback.
  if (ed.macro.executing) {
    std::string reply;
    if (take_line_reply(ed, reply, size) != TRUE) return std::nullopt;
    return reply;
  }
  write_prompt(ed, kind, prompt, fallback, "");
  ReplyOnMessageLine waiting(ed);
  std::string reply;
  size_t limit = static_cast<size_t>(size);
  while (true) {
    KeyCode key = read_key(ed);
    int c = key_to_char(key);
    if (key == KEY_PASTE) {
      // Names have no control characters: those in a paste are dropped.
      for (char ch : pasted_reply_text(ed, limit > reply.size() ? limit - reply.size() : 0, true)) {
        reply += ch;
        message_put_char(ed, static_cast<unsigned char>(ch));
      }
      ed.term.flush();
      continue;
    }
    // Mouse and FN keys are dropped here, and this prompt has no quote key to enter them.
    if (key & (KEY_MOUSE | KEY_FN)) continue;
    if (c == 10 || c == 13) {
      // Return with nothing typed takes the fallback; a typed reply wins over it.
      if (!fallback.empty() && reply.empty()) return fallback;
      return reply;
    }
    if (key == ed.abort_key) {
      ignore(report_abort(ed));
      ed.term.flush();
      return std::nullopt;
    }
    if (c == 0x7F || c == 8) {
      drop_last(ed, reply, true);
    } else if (c == 0x15) {
      while (!reply.empty()) drop_last(ed, reply, true);
    } else if (c == ' ' || key == ed.search_terminator || c == '\t') {
      // Space, Tab and the search terminator complete rather than enter, so a name never holds a
      // blank. When the reply is not yet one whole name, the list pops up and the prompt is
      // written again with the reply so far.
      bool whole = kind == Completion::file ? complete_file(ed, reply, limit) : complete_name(ed, kind, reply);
      ed.term.flush();
      if (whole) return reply;
      show_completion_list(ed, kind, reply);
      update_display(ed, true);
      write_prompt(ed, kind, prompt, fallback, reply);
    } else if (kind == Completion::file && c == '/' && expand_file_reply(ed, reply, limit)) {
      // expanded in place
    } else if (c == '?') {
      show_completion_list(ed, kind, reply);
      update_display(ed, true);
      write_prompt(ed, kind, prompt, fallback, reply);
    } else if (reply.size() >= limit || c <= 0x20 || c > 0xFF) {
      // Other control keys and prefixed keys are dropped quietly; only a full reply beeps.
      if (reply.size() >= limit) ed.term.beep();
    } else {
      reply += static_cast<char>(c);
      message_put_char(ed, static_cast<unsigned char>(c));
    }
    ed.term.flush();
  }
}

CommandFunction prompt_command_name(Editor& ed, const std::string& prompt) {
  auto name = prompt_with_completion(ed, prompt, "", Completion::command, COMMAND_NAME_LIMIT);
  return name ? ed.command_named(*name) : nullptr;
}

Buffer* prompt_buffer(Editor& ed, const std::string& prompt, const std::string& fallback, bool create) {
  auto name = prompt_with_completion(ed, prompt, fallback, Completion::buffer, BUFFER_NAME_REPLY_SIZE);
  // An empty name, as from Return with no fallback, gives no buffer without asking find_buffer.
  if (!name || name->empty()) return nullptr;
  return find_buffer(ed, *name, create, 0);
}

std::optional<std::string> prompt_file_name(Editor& ed, const std::string& prompt) {
  return prompt_with_completion(ed, prompt, ed.current_buffer->file_name, Completion::file, FILE_NAME_REPLY_SIZE);
}

std::vector<std::string> file_names_for(const std::string& prefix) {
  // Splits at the last "/": for "src/ma", "src/" is listed for names starting "ma", and they come
  // back as "src/main.c" and the like. With no "/", "." is listed and the names come back bare.
  size_t slash = prefix.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : list_directory(directory.empty() ? "." : directory, name))
    names.push_back(directory + entry.name + (entry.directory ? "/" : ""));
  return names;
}

std::string echo_text(Editor& ed, const std::string& text, int columns, bool& cut) {
  std::string shown;
  int used = 0;
  cut = false;
  bool utf8 = ed.settings.utf8;
  // Characters are taken whole, a UTF-8 sequence being one when $utf8 is on. The first character
  // that would pass columns stops the loop and sets cut, so "a\tb" in 3 columns shows "a^I" with
  // cut true.
  for (int at = 0; at < static_cast<int>(text.size());) {
    int next = next_character(text, at, utf8);
    auto first = static_cast<unsigned char>(text[static_cast<size_t>(at)]);
    std::string rest = text.substr(static_cast<size_t>(at) + 1, static_cast<size_t>(next - at - 1));
    std::string form = first < 0x80 ? echo_form(first) + rest : static_cast<char>(first) + rest;
    int width = message_text_columns(ed, form);
    // Bytes that begin a character and end the text show by their value.
    if (utf8 && width == 0 && ends_inside_sequence(form)) width = static_cast<int>(form.size() * hex_form(0xFF).size());
    if (used + width > columns) {
      cut = true;
      break;
    }
    shown += form;
    used += width;
    at = next;
  }
  return shown;
}

int search_prompt(Editor& ed, const std::string& prompt, const std::string& pattern, KeyCode terminator) {
  if (!ed.message.discmd) return 0;
  std::string text = prompt;
  if (!pattern.empty()) {
    // A pattern wider than 64 columns is shown cut, with "$" after it.
    bool cut = false;
    std::string shown = echo_text(ed, pattern, LAST_PATTERN_COLUMNS, cut);
    text += "[" + shown + (cut ? "$" : "") + "]";
  }
  // Return shows as "NL" and Escape (^[) as "META"; other terminators show through key_to_text.
  // For the prompt "Search", pattern "foo" and Escape, the line reads "Search[foo]<META>: ".
  std::string key_name = terminator == ctrl_key('M')   ? "NL"
                         : terminator == ctrl_key('[') ? "META"
                                                       : key_to_text(terminator);
  text += "<" + key_name + ">: ";
  message_write(ed, "%s", text);
  return message_column(ed);
}

}  // namespace bp
