#include "macro/command_lines.h"

#include <cstdio>
#include <vector>

#include "commands/buffer_commands.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/buffer_names.h"
#include "files/file_commands.h"
#include "files/file_search.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/prompts.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

// Runs nested this deep fail instead of running out of stack.
constexpr int DEPTH_LIMIT = 500;

// The directives, each recognised by its first characters.
struct Directive {
  const char* name;
  size_t compared;
};
constexpr Directive directives[] = {{"if", 2},   {"else", 4},  {"endif", 5},    {"goto", 4},  {"return", 6},
                                    {"endm", 4}, {"while", 5}, {"endwhile", 7}, {"break", 5}, {"force", 5}};
enum { IF, ELSE, ENDIF, GOTO, RETURN, ENDM, WHILE, ENDWHILE, BREAK, FORCE, NO_DIRECTIVE };

int directive_of(const std::string& text) {
  for (int i = 0; i < NO_DIRECTIVE; ++i)
    if (text.compare(1, directives[i].compared, directives[i].name, directives[i].compared) == 0) return i;
  return NO_DIRECTIVE;
}

std::string procedure_buffer_name(const std::string& name) { return "[" + name + "]"; }

std::string macro_buffer_name(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "[Macro %02d]", number);
  return name;
}

// Runs a buffer up to n times, stopping at the first failure, at the
// abort key and at a signal that ends the editor.
Status run_times(Editor& ed, Buffer& buffer, int n) {
  Status status = TRUE;
  for (int i = 0; i < n && status == TRUE; ++i) {
    if (i > 0 && stop_requested(ed)) return report_abort(ed);
    status = run_buffer(ed, buffer);
  }
  return status;
}

// Where a run stands in its buffer: a position the line primitives keep
// valid, so a line that deletes lines of its own buffer cannot leave the
// run on released storage.
class HeldPosition {
 public:
  HeldPosition(Editor& ed, Line* line) : ed_(ed), position_{line, 0} { ed_.held_positions.push_back(&position_); }
  ~HeldPosition() { std::erase(ed_.held_positions, &position_); }
  HeldPosition(const HeldPosition&) = delete;
  HeldPosition& operator=(const HeldPosition&) = delete;
  Line* line() const { return position_.line; }
  void set(Line* line) { position_ = {line, 0}; }

 private:
  Editor& ed_;
  Position position_;
};

Status start_storing(Editor& ed, const std::string& name) {
  Buffer* target = find_buffer(ed, name, true, BUFFER_INVISIBLE);
  if (!target) {
    message_write(ed, "Can not create macro");
    return FALSE;
  }
  mark_saved(*target);
  ignore(clear_buffer(ed, *target));
  ed.macro.storing = true;
  ed.macro.store_target = target;
  return TRUE;
}

}  // namespace

namespace {

// The line that runs within another (a procedure's, a command's own) gives
// the outer one back when it ends, however it ends.
class LineInside {
 public:
  LineInside(MacroState& macro, const std::string& line)
      : macro_(macro),
        saved_line_(std::move(macro.line)),
        saved_cursor_(macro.cursor),
        saved_executing_(macro.executing) {
    macro_.line = line;
    macro_.cursor = 0;
  }
  ~LineInside() {
    macro_.line = std::move(saved_line_);
    macro_.cursor = saved_cursor_;
    macro_.executing = saved_executing_;
  }
  LineInside(const LineInside&) = delete;
  LineInside& operator=(const LineInside&) = delete;

 private:
  MacroState& macro_;
  std::string saved_line_;
  size_t saved_cursor_;
  bool saved_executing_;
};

Status run_line(Editor& ed, const std::string& line) {
  MacroState& macro = ed.macro;
  if (macro.skip_depth != 0) return TRUE;
  LineInside inside(macro, line);
  ed.last_command_flags = ed.this_command_flags;
  ed.this_command_flags = 0;
  auto finish = [&](Status status) {
    // Functions nested too deeply fail the line whatever its command made of that.
    if (macro.evaluation_too_deep && macro.evaluation_depth == 0) status = FALSE;
    return status;
  };
  bool f = false;
  int n = 1;
  std::string word;
  Status status = next_argument(ed, word);
  if (status != TRUE) return finish(status);
  if (token_class(word) != TokenClass::command) {
    // A count first, then the name (a count with a sign would be a name).
    f = true;
    n = text_to_integer(evaluate_token(ed, word).value_or(""));
    status = next_argument(ed, word);
    if (status != TRUE) return finish(status);
  }
  if (CommandFunction command = ed.command_named(word)) {
    macro.executing = true;
    status = command(ed, f, n);
    macro.status = status != FALSE;  // $status: an abort still counts as done
    return finish(status);
  }
  Buffer* procedure = find_buffer(ed, procedure_buffer_name(word), false, 0);
  if (!procedure) {
    message_write(ed, "[No such function]");
    return finish(FALSE);
  }
  macro.executing = true;
  status = run_times(ed, *procedure, n);
  macro.status = status != FALSE;
  return finish(status);
}

}  // namespace

Status run_command_line(Editor& ed, const std::string& line) {
  try {
    return run_line(ed, line);
  } catch (const std::bad_alloc&) {
    // What the line did so far stays; the run around it fails here.
    ed.macro.status = false;
    return report_out_of_memory(ed);
  }
}

void report_macro_error(Editor& ed, const std::string& text, const Buffer& buffer, int64_t line_number) {
  ed.pending_error_pause = true;
  // The line feed scrolls the reports of nested runs up one above the other.
  message_force(ed, "\n%s in < %s> at line %D", format_message(text, {}), buffer.name, line_number);
}

namespace {

// The text a line runs as: trailing CRs (and, on the last line, a Ctrl-Z)
// of files from other systems dropped, leading blanks skipped.
std::string line_body(const Buffer& buffer, const Line& line) {
  std::string text = line.str();
  while (!text.empty() && text.back() == '\r') text.pop_back();
  if (line.next == buffer.header && !text.empty() && text.back() == '\x1a') text.pop_back();
  size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// A !while or !break line and the !endwhile that closes its loop.
struct LoopRecord {
  Line* begin = nullptr;
  Line* end = nullptr;
  bool is_while = false;
};

// Pairs the loops of a buffer before it runs, on its raw text: stored
// bodies and skipped parts are scanned too. FALSE after the report.
Status prescan_loops(Editor& ed, Buffer& buffer, std::vector<LoopRecord>& finished) {
  std::vector<LoopRecord> open;
  Line* line = buffer.first_line();
  for (; line != buffer.header; line = line->next) {
    std::string body = line_body(buffer, *line);
    if (body.size() < 2) continue;
    const char* problem = nullptr;
    if (body.compare(0, 3, "!wh") == 0) {
      open.push_back({line, nullptr, true});
    } else if (body.compare(0, 3, "!br") == 0) {
      if (open.empty()) problem = "%%!BREAK outside of any !WHILE loop";
      else open.push_back({line, nullptr, false});
    } else if (body.compare(0, 5, "!endw") == 0) {
      if (open.empty()) problem = "%%!ENDWHILE with no preceding !WHILE";
      // The breaks inside a loop share its !endwhile.
      while (!open.empty()) {
        LoopRecord record = open.back();
        open.pop_back();
        record.end = line;
        finished.push_back(record);
        if (record.is_while) break;
      }
    }
    if (problem) {
      report_macro_error(ed, problem, buffer, line_number(buffer, line));
      return FALSE;
    }
  }
  if (!open.empty()) {
    report_macro_error(ed, "%%!WHILE with no matching !ENDWHILE", buffer, line_number(buffer, buffer.header->prev));
    return FALSE;
  }
  return TRUE;
}

const LoopRecord* find_record(const std::vector<LoopRecord>& records, const Line* begin, const Line* end) {
  for (const LoopRecord& record : records)
    if ((begin && record.begin == begin) || (end && record.end == end && record.is_while)) return &record;
  return nullptr;
}

// fail: reported already; failed: the run fails at this line ("%%Macro Failed").
enum class Flow { next, jump, end_run, fail, failed };

// Carries out a flow directive. A jump leaves the next line to run in target.
Flow run_directive(Editor& ed, Buffer& buffer, int directive, Line* line, const std::string& body,
                   const std::vector<LoopRecord>& loops, Line*& target) {
  MacroState& macro = ed.macro;
  int& skip = macro.skip_depth;
  // The directive's argument follows its word on the line.
  std::string saved_line = std::move(macro.line);
  size_t saved_cursor = macro.cursor;
  macro.line = body;
  macro.cursor = body.find_first_of(" \t");
  if (macro.cursor == std::string::npos) macro.cursor = body.size();
  auto restore = [&](Flow flow) {
    macro.line = std::move(saved_line);
    macro.cursor = saved_cursor;
    return flow;
  };
  auto condition = [&](bool& value) {
    std::string argument;
    if (next_argument(ed, argument) != TRUE) return false;
    value = text_to_boolean(argument);
    return true;
  };
  auto past_loop_of = [&](const LoopRecord* record) {
    if (!record) {
      report_macro_error(ed, "%%Internal While loop error", buffer, line_number(buffer, line));
      return Flow::fail;
    }
    target = record->end->next;
    return Flow::jump;
  };
  bool value = false;
  switch (directive) {
    case IF:
      if (skip > 0) {
        ++skip;
        return restore(Flow::next);
      }
      // A condition that cannot be had (an aborted @ prompt, a missing
      // #buffer) fails the run rather than ending it quietly.
      if (!condition(value)) return restore(Flow::failed);
      if (!value) skip = 1;
      return restore(Flow::next);
    case ELSE:
      if (skip == 0) skip = 1;
      else if (skip == 1) skip = 0;
      return restore(Flow::next);
    case ENDIF:
      if (skip > 0) --skip;
      return restore(Flow::next);
    case GOTO: {
      if (skip > 0) return restore(Flow::next);
      std::string label = next_token(macro.line, macro.cursor);
      for (Line* candidate = buffer.first_line(); candidate != buffer.header; candidate = candidate->next) {
        // A label line starts with "*" at its very start; it is compared over the label's length.
        if (candidate->used() > 0 && candidate->at(0) == '*' && candidate->str().compare(1, label.size(), label) == 0) {
          target = candidate->next;
          return restore(Flow::jump);
        }
      }
      report_macro_error(ed, "%%No such label", buffer, line_number(buffer, line));
      return restore(Flow::fail);
    }
    case RETURN: return restore(skip > 0 ? Flow::next : Flow::end_run);
    case WHILE:
      if (skip > 0) return restore(past_loop_of(find_record(loops, line, nullptr)));
      if (!condition(value)) return restore(Flow::failed);
      if (value) return restore(Flow::next);
      return restore(past_loop_of(find_record(loops, line, nullptr)));
    case ENDWHILE: {
      if (skip > 0) {
        --skip;
        return restore(Flow::next);
      }
      const LoopRecord* record = find_record(loops, nullptr, line);
      if (!record) {
        report_macro_error(ed, "%%Internal While loop error", buffer, line_number(buffer, line));
        return restore(Flow::fail);
      }
      target = record->begin;  // the !while, whose condition is read again
      return restore(Flow::jump);
    }
    case BREAK:
      if (skip > 0) return restore(Flow::next);
      return restore(past_loop_of(find_record(loops, line, nullptr)));
    default: return restore(Flow::next);
  }
}

enum class DebugAnswer { go_on, abort };

// Runs a line of the debugger's own (a tracked expression) without
// disturbing $status.
void run_quietly(Editor& ed, const std::string& line) {
  bool status = ed.macro.status;
  ignore(run_command_line(ed, line));
  ed.macro.status = status;
}

// The keyboard answers, even inside a procedure called from a command line,
// with messages and echo on.
Status ask_keyboard(Editor& ed, Status (*command)(Editor&, bool, int)) {
  MacroState saved = ed.macro;
  bool discmd = ed.message.discmd;
  bool disinp = ed.message.disinp;
  ed.message.discmd = ed.message.disinp = true;
  ed.macro.executing = false;
  ed.macro.line.clear();
  ed.macro.cursor = 0;
  Status status = command(ed, false, 1);
  ed.message.discmd = discmd;
  ed.message.disinp = disinp;
  ed.macro.executing = saved.executing;
  ed.macro.line = saved.line;
  ed.macro.cursor = saved.cursor;
  return status;
}

std::string read_expression(Editor& ed, const char* prompt) {
  bool disinp = ed.message.disinp;
  ed.message.disinp = true;
  message_write(ed, "%s", prompt);
  std::string expression;
  ignore(read_reply(ed, expression, static_cast<int>(TOKEN_LIMIT + 1), ctrl_key('M')));
  ed.message.disinp = disinp;
  return expression;
}

// The prompt shown before each line while $debug is TRUE.
DebugAnswer debug_prompt(Editor& ed, const Buffer& buffer, const std::string& body, bool& step_over) {
  MacroState& macro = ed.macro;
  while (true) {
    std::string text = "<<<";
    if (!macro.track_command.empty()) {
      run_quietly(ed, macro.track_command);
      text += "[=" + read_user_variable(ed, "track") + "]";
    }
    text += buffer.name + ":" + body + ">>>";
    bool ask_again = false;
    while (!ask_again) {
      std::string shown = text.substr(0, static_cast<size_t>(std::max(ed.term.cols - 1, 1)));
      message_force(ed, "%s", shown);
      update_display(ed, true);
      KeyCode key = read_key(ed);
      while (key & KEY_MOUSE) key = read_key(ed);
      const KeyBinding* binding = ed.bindings.find(key);
      if (binding && binding->kind == BindingKind::command && binding->command == ed.keys.meta_prefix) {
        macro.debug = false;
        return DebugAnswer::go_on;
      }
      if (key == ed.abort_key) return DebugAnswer::abort;
      switch (key) {
        case ' ': return DebugAnswer::go_on;
        case '?': text = "(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug"; break;
        case 'c':
          ignore(ask_keyboard(ed, execute_command_line));
          ask_again = true;
          break;
        case 'x': {
          bool status = macro.status;
          ignore(ask_keyboard(ed, execute_named_command));
          macro.status = status;
          ask_again = true;
          break;
        }
        case 'e': {
          run_quietly(ed, "set %track " + read_expression(ed, "Exp:"));
          // The value is an argument, never a format: a "%s" in it shows as it is.
          message_force(ed, " = [%s]", read_user_variable(ed, "track"));
          read_key(ed);
          break;
        }
        case 't':
          macro.track_command = "set %track " + read_expression(ed, "Exp: ");
          ask_again = true;
          break;
        case 's':
          macro.debug = false;
          step_over = true;
          return DebugAnswer::go_on;
        default:
          ed.term.beep();
          ask_again = true;
          break;
      }
    }
  }
}

}  // namespace

Status run_buffer(Editor& ed, Buffer& buffer) {
  MacroState& macro = ed.macro;
  if (macro.depth >= DEPTH_LIMIT) {
    report_macro_error(ed, "%%Out of Memory during macro execution", buffer, 1);
    return FALSE;
  }
  std::vector<LoopRecord> loops;
  macro.skip_depth = 0;
  if (prescan_loops(ed, buffer, loops) != TRUE) return FALSE;
  // A procedure run while it is being stored into (a definition left open
  // by a failed run, or begun at the keyboard) ends the storing and runs:
  // storing its own lines into itself, each line stored would be one more
  // to read, for ever.
  if (macro.storing && macro.store_target == &buffer) {
    macro.storing = false;
    macro.store_target = nullptr;
  }
  ++macro.depth;
  ++buffer.exec_count;
  ed.this_command_flags = ed.last_command_flags;
  Status status = TRUE;
  HeldPosition at(ed, buffer.first_line());
  bool step_over = false;  // 's' at the debugging prompt: no prompts inside this line's calls
  // Jumps back can loop for ever: at each jump the editor's one stop check
  // looks at the keyboard now and then, and the abort key ends the run.
  auto fail_at = [&](Line* line, const char* text) {
    for (Window* w = ed.first_screen->first_window; w; w = w->next) {
      if (w->buffer != &buffer) continue;
      w->point = {line, 0};
      w->flags |= WINDOW_HARD;
    }
    buffer.point = {line, 0};
    report_macro_error(ed, text, buffer, line_number(buffer, line));
  };
  while (at.line() != buffer.header && !ed.exit_requested) {
    Line* line = at.line();
    std::string body = line_body(buffer, *line);  // a copy runs: the line itself may change meanwhile
    Line* next = nullptr;                         // where a jump goes
    bool stop = false;
    if (!body.empty() && body[0] != ';') {
      int directive = body[0] == '!' ? directive_of(body) : NO_DIRECTIVE;
      if (macro.debug && !macro.storing && macro.skip_depth == 0 &&
          debug_prompt(ed, buffer, body, step_over) == DebugAnswer::abort) {
        report_macro_error(ed, "[Macro aborted]", buffer, line_number(buffer, line));
        status = FALSE;
        stop = true;
      } else if (body[0] == '!' && directive == NO_DIRECTIVE) {
        report_macro_error(ed, "%%Unknown Directive", buffer, line_number(buffer, line));
        status = FALSE;
        stop = true;
      } else if (directive == ENDM) {
        macro.storing = false;
        macro.store_target = nullptr;
      } else if (macro.storing && macro.store_target) {
        if (append_line(ed, *macro.store_target, body) != TRUE) {
          report_macro_error(ed, "Out of memory while storing macro", buffer, line_number(buffer, line));
          status = FALSE;
          stop = true;
        }
      } else if (body[0] == '*') {
        // A label: nothing to run.
      } else if (body[0] == '!' && directive != FORCE) {
        Line* target = nullptr;
        Flow flow = Flow::fail;
        try {
          flow = run_directive(ed, buffer, directive, line, body, loops, target);
        } catch (const std::bad_alloc&) {
          ignore(report_out_of_memory(ed));
        }
        switch (flow) {
          case Flow::next: break;
          case Flow::jump: next = target; break;
          case Flow::end_run: stop = true; break;
          case Flow::fail:
            status = FALSE;
            stop = true;
            break;
          case Flow::failed:
            fail_at(line, "%%Macro Failed");
            status = FALSE;
            stop = true;
            break;
        }
        if (next && stop_requested(ed)) {
          ignore(report_abort(ed));
          status = ABORT;
          stop = true;
        }
      } else {
        std::string command = body;
        if (directive == FORCE) {
          size_t word_end = body.find_first_of(" \t");
          command = word_end == std::string::npos ? std::string() : body.substr(word_end);
        }
        status = run_command_line(ed, command);
        if (directive == FORCE) status = TRUE;  // a forced line's failure is not the run's
        if (status != TRUE) {
          fail_at(at.line(), "%%Macro Failed");
          stop = true;
        }
      }
    }
    if (step_over) macro.debug = true;
    if (stop) break;
    if (next) at.set(next);
    // A line the run's own commands took away leaves the run at the line after it.
    else if (at.line() == line) at.set(line->next);
  }
  macro.skip_depth = 0;
  // A run that fails while it stores a procedure ends the storing there:
  // the lines of whatever runs next must run, not go into the procedure.
  if (status != TRUE && macro.storing) {
    macro.storing = false;
    macro.store_target = nullptr;
  }
  --buffer.exec_count;
  --macro.depth;
  return status;
}

Status run_file(Editor& ed, const std::string& path) {
  std::string name = make_buffer_name_unique(ed, buffer_name_from_file(path));
  Buffer* buffer = find_buffer(ed, name, true, 0);
  if (!buffer) return FALSE;
  buffer->modes = MODE_VIEW;
  Buffer* previous = ed.current_buffer;
  ed.current_buffer = buffer;
  Status status = read_into_buffer(ed, path, false);
  ed.current_buffer = previous;
  if (status != TRUE) {
    if (buffer->window_count == 0) ignore(delete_buffer_record(ed, *buffer));
    return status;
  }
  status = run_buffer(ed, *buffer);
  if (status != TRUE) return status;
  if (buffer->window_count == 0 && buffer->exec_count == 0) ignore(delete_buffer_record(ed, *buffer));
  return TRUE;
}

Status execute_command_line(Editor& ed, bool, int) {
  std::string line;
  Status status = prompt_reply(ed, ": ", line, static_cast<int>(TOKEN_LIMIT + 1));
  if (status != TRUE) return status;
  ed.macro.skip_depth = 0;
  return run_command_line(ed, line);
}

Status execute_named_command(Editor& ed, bool f, int n) {
  MacroState& macro = ed.macro;
  CommandFunction command = nullptr;
  if (macro.executing) {
    std::string name = next_token(macro.line, macro.cursor);
    std::string value = evaluate_token(ed, name).value_or("");
    if (value == "ERROR") return FALSE;
    command = ed.command_named(value);
  } else {
    auto name = prompt_with_completion(ed, ": ", "", Completion::command, 128);
    if (!name) return ABORT;  // the prompt has said so
    command = ed.command_named(*name);
  }
  if (!command) {
    message_write(ed, "[No such function]");
    return FALSE;
  }
  // The named command asks the keyboard for its replies.
  bool saved = macro.executing;
  macro.executing = false;
  Status status = command(ed, f, n);
  macro.executing = saved;
  return status;
}

Status store_macro(Editor& ed, bool f, int n) {
  if (!f) {
    message_write(ed, "No macro specified");
    return FALSE;
  }
  if (n < 1 || n > 40) {
    message_write(ed, "Macro number out of range");
    return FALSE;
  }
  return start_storing(ed, macro_buffer_name(n));
}

Status store_procedure(Editor& ed, bool f, int n) {
  if (f) return store_macro(ed, f, n);
  std::string name;
  Status status = prompt_reply(ed, "Procedure name: ", name, 31);
  if (status != TRUE) return status;
  // The brackets around the name must fit in a buffer name, or the
  // procedure would be stored under a name cut short of its "]".
  if (name.size() + 2 > BUFFER_NAME_LIMIT) {
    message_write(ed, "%%Procedure name longer than %d characters", static_cast<int>(BUFFER_NAME_LIMIT - 2));
    return FALSE;
  }
  return start_storing(ed, procedure_buffer_name(name));
}

Status execute_procedure(Editor& ed, bool, int n) {
  std::string name;
  Status status = prompt_reply(ed, "Execute procedure: ", name, 33);
  if (status != TRUE) return status;
  Buffer* procedure = find_buffer(ed, procedure_buffer_name(name), false, 0);
  if (!procedure) {
    message_write(ed, "No such procedure");
    return FALSE;
  }
  return run_times(ed, *procedure, n);
}

Status execute_buffer(Editor& ed, bool, int n) {
  Buffer* buffer = prompt_buffer(ed, "Execute buffer: ", ed.current_buffer->name, false);
  if (!buffer) return ABORT;
  return run_times(ed, *buffer, n);
}

Status execute_file(Editor& ed, bool, int n) {
  if (ed.restricted) return refuse_restricted(ed);
  std::string name;
  Status status = prompt_reply(ed, "File to execute: ", name, static_cast<int>(TOKEN_LIMIT + 1));
  if (status != TRUE) return status;
  auto found = find_on_path(name, true);
  if (!found && with_command_suffix(name) != name) found = find_on_path(with_command_suffix(name), true);
  if (!found) {
    if (!ed.macro.executing) message_write(ed, "%%No such file as %s", name);
    return FALSE;
  }
  status = TRUE;
  for (int i = 0; i < n && status == TRUE; ++i) {
    if (i > 0 && stop_requested(ed)) return report_abort(ed);
    status = run_file(ed, *found);
  }
  return status;
}

Status execute_numbered_macro(Editor& ed, int number, int n) {
  Buffer* macro = find_buffer(ed, macro_buffer_name(number), false, 0);
  if (!macro) {
    message_write(ed, "Macro not defined");
    return FALSE;
  }
  return run_times(ed, *macro, n);
}

}  // namespace bp
