/*
 * Turns one token of a command line into the value it stands for. token_class picks a class from
 * the token's first character. evaluate_token guards the nesting depth and hands the token to
 * evaluate_one, which dispatches by class to a keyboard reply, a buffer line, a variable or a
 * function. The "@" and "#" forms evaluate the rest of their token through evaluate_token again.
 * The depth counter and the too-deep flag live in ed.macro and are shared by every level, and
 * EvaluationLevel keeps the counter balanced. next_argument cuts the next token from the running
 * line and evaluates it.
 */
#include "macro/tokens.h"

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "macro/functions.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "text/buffers.h"

namespace bp {

namespace {

// "#name": one line of a buffer, from its point on; the point moves to the
// next line. A buffer that a window shows is read at that window's point
// (the current window's first), so the reading follows what the user sees.
std::optional<std::string> read_buffer_line(Editor& ed, const std::string& name) {
  // A name that finds no buffer gives no value, so the caller sees the token fail.
  Buffer* buffer = find_buffer(ed, name, false, 0);
  if (!buffer) return std::nullopt;
  Window* window = nullptr;
  // The current window wins; otherwise the first window on any screen that shows the buffer is
  // used.
  if (ed.current_window->buffer == buffer) {
    window = ed.current_window;
  } else {
    for (Screen* screen = ed.first_screen; screen && !window; screen = screen->next)
      for (Window* w = screen->first_window; w && !window; w = w->next)
        if (w->buffer == buffer) window = w;
  }
  // The reading and the move both happen on this point: the window's when one shows the buffer,
  // else the buffer's own.
  Position& point = window ? window->point : buffer->point;
  // At the header line, or with no line, the value is "<END>" and the point does not move.
  if (point.line == buffer->header || !point.line) return std::string("<END>");
  const Line& line = *point.line;
  // The offset is clamped, so a point past the used bytes yields an empty text rather than reading
  // beyond the line.
  int start = std::min(point.offset, line.used());
  std::string text(reinterpret_cast<const char*>(line.text()) + start, static_cast<size_t>(line.used() - start));
  if (text.size() > TOKEN_LIMIT + 1) text.resize(TOKEN_LIMIT + 1);
  // Moving to the start of the next line makes repeated "#name" reads walk through the buffer one
  // line at a time.
  point = {line.next, 0};
  // The window's point has changed, so WINDOW_MOVE is set on it.
  if (window) window->flags |= WINDOW_MOVE;
  return text;
}

}  // namespace

// Only the first character decides the class: "%x" is a variable and "12" a literal, while "-3"
// starts with no digit and is a command whose value is its own text.
TokenClass token_class(std::string_view token) {
  if (token.empty()) return TokenClass::nil;
  switch (token[0]) {
    case '@': return TokenClass::argument;
    case '#': return TokenClass::buffer;
    case '%': return TokenClass::variable;
    case '$': return TokenClass::environment;
    case '&': return TokenClass::function;
    case '!': return TokenClass::directive;
    case '*': return TokenClass::label;
    case '"': return TokenClass::string;
    default: return token[0] >= '0' && token[0] <= '9' ? TokenClass::literal : TokenClass::command;
  }
}

namespace {

std::optional<std::string> evaluate_one(Editor& ed, const std::string& token);

// One level of nested evaluation, given back however the level ends.
class EvaluationLevel {
 public:
  // The counter goes up here and down in the destructor, so every return path out of
  // evaluate_token puts it back.
  explicit EvaluationLevel(MacroState& macro) : macro_(macro) { ++macro_.evaluation_depth; }
  ~EvaluationLevel() { --macro_.evaluation_depth; }
  EvaluationLevel(const EvaluationLevel&) = delete;
  EvaluationLevel& operator=(const EvaluationLevel&) = delete;

 private:
  MacroState& macro_;
};

}  // namespace

std::optional<std::string> evaluate_token(Editor& ed, const std::string& token) {
  MacroState& macro = ed.macro;
  // Depth 0 means a whole token is starting, so a too-deep flag left by an earlier failure is
  // cleared.
  if (macro.evaluation_depth == 0) macro.evaluation_too_deep = false;
  // While the flag is set, every nested level fails at once, so the message is written only once.
  if (macro.evaluation_too_deep) return std::nullopt;
  // With a limit of 256, the call that finds 256 levels already open sets the flag instead of
  // going deeper.
  if (macro.evaluation_depth >= EVALUATION_DEPTH_LIMIT) {
    macro.evaluation_too_deep = true;
    message_write(ed, "%%Functions nested too deeply");
    return std::nullopt;
  }
  EvaluationLevel level(macro);
  auto value = evaluate_one(ed, token);
  // A failure deep inside gives every level around it no value either.
  if (macro.evaluation_too_deep) return std::nullopt;
  return value;
}

namespace {

std::optional<std::string> evaluate_one(Editor& ed, const std::string& token) {
  switch (token_class(token)) {
    case TokenClass::nil: return std::string();
    case TokenClass::argument: {
      // The prompt text is itself a token, so "@%q" prompts with the value of %q; a prompt that
      // has no value shows as empty.
      std::string prompt = evaluate_token(ed, token.substr(1)).value_or("");
      message_write(ed, "%s", prompt);
      std::string reply;
      // Asked at the keyboard even while a command line runs.
      Status status = read_reply(ed, reply, static_cast<int>(TOKEN_LIMIT + 1), ctrl_key('M'));
      // Only ABORT gives no value; any other status returns whatever reply holds.
      if (status == ABORT) return std::nullopt;
      return reply;
    }
    case TokenClass::buffer: {
      // The buffer name is evaluated first, so "#%b" reads from the buffer whose name %b holds.
      auto name = evaluate_token(ed, token.substr(1));
      if (!name) return std::nullopt;
      return read_buffer_line(ed, *name);
    }
    case TokenClass::variable: return read_user_variable(ed, token.substr(1));
    // The whole token, "$" included, goes to find_variable; an unknown name reads as "ERROR".
    case TokenClass::environment: return read_variable(ed, find_variable(ed, token));
    case TokenClass::function: return evaluate_function(ed, token.substr(1));
    case TokenClass::directive:
    case TokenClass::label: return std::nullopt;
    case TokenClass::literal:
    // Literals and command names stand for their own text.
    case TokenClass::command: return token;
    // Only the opening quote is dropped.
    case TokenClass::string: return token.substr(1);
  }
  return std::nullopt;
}

}  // namespace

Status next_argument(Editor& ed, std::string& area, size_t capacity) {
  MacroState& macro = ed.macro;
  // executing is forced on while the token is evaluated and then put back, even when the token has
  // no value.
  bool saved = macro.executing;
  macro.executing = true;
  area = next_token(macro.line, macro.cursor, capacity);
  auto value = evaluate_token(ed, area);
  macro.executing = saved;
  if (!value) return FALSE;
  area = *value;
  return TRUE;
}

// For example, "50%" becomes "50%%", which a message format prints as "50%".
std::string escape_percent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace bp
