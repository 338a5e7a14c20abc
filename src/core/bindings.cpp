/*
 * Keeps the editor's key bindings as a vector of entries, each tying one key code to a command
 * function or to a procedure buffer, and runs what a binding or hook holds. The table starts from
 * a fixed list of key texts and command names, which are turned into key codes and function
 * pointers when the table is built. Finding, rebinding and removing are linear scans. Removal
 * moves the last entry into the freed slot, so entry order is not kept. Each hook holds one
 * binding and a running flag that keeps it from starting itself again.
 */
#include "core/bindings.h"

#include "core/command_table.h"
#include "core/commands.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "macro/command_lines.h"
#include "text/buffers.h"
#include "text/refusals.h"

namespace bp {

namespace {

// One default as text: when a BindingTable is built, text_to_key parses the key and the command is
// looked up by its exact name in the command table.
struct DefaultBinding {
  const char* key;
  const char* command;
};

// The bindings every start begins with, in table order; ^? comes last.
constexpr DefaultBinding default_bindings[DEFAULT_BINDING_COUNT] = {
    {"MSm", "mouse-move"},
    {"MS^m", "mouse-move"},
    {"S-MSm", "mouse-move"},
    {"S-MS^m", "mouse-move"},
    {"MSa", "mouse-move-down"},
    {"MSb", "mouse-move-up"},
    {"MSe", "mouse-region-down"},
    {"MSf", "mouse-region-up"},
    {"MS1", "mouse-resize-screen"},
    {"MSw", "mouse-move"},  // the wheel, up and down: scrolls the window under the pointer
    {"MSx", "mouse-move"},
    {"^A", "beginning-of-line"},
    {"^B", "backward-character"},
    {"^C", "insert-space"},
    {"^D", "delete-next-character"},
    {"^E", "end-of-line"},
    {"^F", "forward-character"},
    {"^G", "abort-command"},
    {"^H", "delete-previous-character"},
    {"^I", "handle-tab"},
    {"^J", "newline-and-indent"},
    {"^K", "kill-to-end-of-line"},
    {"^L", "clear-and-redraw"},
    {"^M", "newline"},
    {"^N", "next-line"},
    {"^O", "open-line"},
    {"^P", "previous-line"},
    {"^Q", "quote-character"},
    {"^R", "search-reverse"},
    {"^S", "search-forward"},
    {"^T", "transpose-characters"},
    {"^U", "universal-argument"},
    {"^V", "next-page"},
    {"^W", "kill-region"},
    {"^X", "ctlx-prefix"},
    {"^Y", "yank"},
    {"^Z", "previous-page"},
    {"^[", "meta-prefix"},
    {"^\\", "search-forward"},
    {"^^", "quote-character"},
    {"^_", "undo"},
    {"^X^A", "append-file"},
    {"^X^B", "list-buffers"},
    {"^X^C", "exit-brind"},
    {"^X^D", "detab-region"},
    {"^X^E", "entab-region"},
    {"^X^F", "find-file"},
    {"^X^I", "insert-file"},
    {"^X^K", "macro-to-key"},
    {"^X^L", "case-region-lower"},
    {"^X^M", "delete-mode"},
    {"^X^N", "move-window-down"},
    {"^X^O", "delete-blank-lines"},
    {"^X^P", "move-window-up"},
    {"^X^R", "read-file"},
    {"^X^S", "save-file"},
    {"^X^T", "trim-region"},
    {"^X^U", "case-region-upper"},
    {"^X^V", "view-file"},
    {"^X^W", "write-file"},
    {"^X^X", "exchange-point-and-mark"},
    {"^X^Z", "shrink-window"},
    {"^X^\\", "save-file"},
    {"^X?", "describe-key"},
    {"^X!", "shell-command"},
    {"^X@", "pipe-command"},
    {"^X#", "filter-buffer"},
    {"^X$", "execute-program"},
    {"^X=", "buffer-position"},
    {"^X(", "begin-macro"},
    {"^X)", "end-macro"},
    {"^X<", "narrow-to-region"},
    {"^X>", "widen-from-region"},
    {"^X^", "grow-window"},
    {"^X ", "remove-mark"},
    {"^X0", "delete-window"},
    {"^X1", "delete-other-windows"},
    {"^X2", "split-current-window"},
    {"^XA", "set"},
    {"^XB", "select-buffer"},
    {"^XC", "i-shell"},
    {"^XE", "execute-macro"},
    {"^XF", "set-fill-column"},
    {"^XG", "display"},
    {"^XK", "delete-buffer"},
    {"^XM", "add-mode"},
    {"^XN", "change-file-name"},
    {"^XO", "next-window"},
    {"^XP", "previous-window"},
    {"^XR", "reverse-incremental-search"},
    {"^XS", "incremental-search"},
    {"^XU", "undo"},
    {"^XW", "resize-window"},
    {"^XX", "next-buffer"},
    {"^XY", "cycle-ring"},
    {"^XZ", "grow-window"},
    {"M-^C", "count-words"},
    {"M-^E", "execute-procedure"},
    {"M-^F", "goto-matching-fence"},
    {"M-^G", "goto-mark"},
    {"M-^H", "delete-previous-word"},
    {"M-^K", "unbind-key"},
    {"M-^L", "redraw-display"},
    {"M-^M", "delete-global-mode"},
    {"M-^N", "name-buffer"},
    {"M-^R", "query-replace-string"},
    {"M-^S", "execute-file"},
    {"M-^V", "scroll-next-down"},
    {"M-^W", "kill-paragraph"},
    {"M-^X", "execute-command-line"},
    {"M-^Y", "delete-kill-ring"},
    {"M-^Z", "scroll-next-up"},
    {"M-^_", "redo"},
    {"M-^\\", "execute-file"},
    {"M- ", "set-mark"},
    {"M-?", "help"},
    {"M-!", "redraw-display"},
    {"M-)", "indent-region"},
    {"M-(", "undent-region"},
    {"M-.", "set-mark"},
    {"M->", "end-of-file"},
    {"M-<", "beginning-of-file"},
    {"M-~", "unmark-buffer"},
    {"M-A", "apropos"},
    {"M-B", "previous-word"},
    {"M-C", "case-word-capitalize"},
    {"M-D", "delete-next-word"},
    {"M-E", "set-encryption-key"},
    {"M-F", "next-word"},
    {"M-G", "goto-line"},
    {"M-K", "bind-to-key"},
    {"M-L", "case-word-lower"},
    {"M-M", "add-global-mode"},
    {"M-N", "next-paragraph"},
    {"M-P", "previous-paragraph"},
    {"M-Q", "fill-paragraph"},
    {"M-R", "replace-string"},
    {"M-U", "case-word-upper"},
    {"M-V", "previous-page"},
    {"M-W", "copy-region"},
    {"M-X", "execute-named-command"},
    {"M-Y", "yank-pop"},
    {"M-Z", "quick-exit"},
    {"A-B", "list-screens"},
    {"A-C", "cycle-screens"},
    {"A-D", "delete-screen"},
    {"A-F", "find-screen"},
    {"A-N", "rename-screen"},
    {"A-R", "hunt-backward"},
    {"A-S", "hunt-forward"},
    {"FN<", "beginning-of-file"},
    {"FNP", "previous-line"},
    {"FNZ", "previous-page"},
    {"FNB", "backward-character"},
    {"FNL", "redraw-display"},
    {"FNF", "forward-character"},
    {"FN>", "end-of-file"},
    {"FNN", "next-line"},
    {"FNV", "next-page"},
    {"FNC", "insert-space"},
    {"FND", "delete-next-character"},
    {"FN^B", "previous-word"},
    {"FN^F", "next-word"},
    {"FN^Z", "previous-paragraph"},
    {"FN^V", "next-paragraph"},
    {"FNa", "beginning-of-file"},
    {"FNb", "previous-line"},
    {"FNc", "previous-page"},
    {"FNd", "backward-character"},
    {"FNe", "redraw-display"},
    {"FNf", "forward-character"},
    {"FNg", "end-of-file"},
    {"FNh", "next-line"},
    {"FNi", "next-page"},
    {"FNj", "insert-space"},
    {"FNk", "delete-next-character"},
    {"FN^c", "previous-paragraph"},
    {"FN^d", "previous-word"},
    {"FN^f", "next-word"},
    {"FN^i", "next-paragraph"},
    {"S-FN1", "execute-macro-1"},
    {"S-FN2", "execute-macro-2"},
    {"S-FN3", "execute-macro-3"},
    {"S-FN4", "execute-macro-4"},
    {"S-FN5", "execute-macro-5"},
    {"S-FN6", "execute-macro-6"},
    {"S-FN7", "execute-macro-7"},
    {"S-FN8", "execute-macro-8"},
    {"S-FN9", "execute-macro-9"},
    {"S-FN0", "execute-macro-10"},
    {"^?", "delete-previous-character"},
};

}  // namespace

BindingTable::BindingTable() {
  // After construction, bind appends only while fewer than BINDING_SLOTS - 1 entries exist, so
  // this reserve is never outgrown and pointers from find keep pointing into the same storage.
  // unbind may still move a different entry into a slot.
  entries_.reserve(BINDING_SLOTS);
  for (const DefaultBinding& d : default_bindings)
    entries_.push_back({text_to_key(d.key), BindingKind::command, command_by_name(d.command), nullptr});
}

// Returns the first entry with the key, or nullptr. bind keeps keys unique, so that entry is the
// only one. Because unbind can change what a slot holds, execute_key runs a copy of what this
// returns.
const KeyBinding* BindingTable::find(KeyCode key) const {
  for (const KeyBinding& binding : entries_)
    if (binding.code == key) return &binding;
  return nullptr;
}

// An existing key is overwritten in place, even when the table is full. Only a new key needs room:
// once BINDING_SLOTS - 1 entries exist it is refused with a message, and the table is left as it
// was.
Status BindingTable::bind(Editor& ed, KeyCode key, BindingKind kind, CommandFunction command, Buffer* procedure) {
  for (KeyBinding& binding : entries_) {
    if (binding.code == key) {
      binding = {key, kind, command, procedure};
      return TRUE;
    }
  }
  if (static_cast<int>(entries_.size()) >= BINDING_SLOTS - 1) {
    message_write(ed, "Binding table FULL!");
    return FALSE;
  }
  entries_.push_back({key, kind, command, procedure});
  return TRUE;
}

// Moves the last entry into the match's slot and pops, so removal shifts nothing but reorders
// entries. A match that is itself last is assigned to itself and then popped. A key with no
// binding gives FALSE and changes nothing.
Status BindingTable::unbind(KeyCode key) {
  for (KeyBinding& binding : entries_) {
    if (binding.code == key) {
      binding = entries_.back();
      entries_.pop_back();
      return TRUE;
    }
  }
  return FALSE;
}

// Walks from the end because unbind fills slot i with the last entry, which has already been
// checked. Example with A(p), B, C(p): i=2 removes C; i=1 keeps B; i=0 moves B over A and pops,
// leaving only B. unbind looks the key up again from the front, and since keys are unique it finds
// this same entry.
void BindingTable::forget_procedure(const Buffer* procedure) {
  // A key bound to a deleted procedure becomes unbound, as unbind-key leaves it.
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].kind == BindingKind::procedure && entries_[i].procedure == procedure)
      ignore(unbind(entries_[i].code));
}

// Every hook starts as a key-0 command binding to nop, so an unset hook does nothing and returns
// TRUE. Only the wrap hook gets wrap-word, which execute_key runs when a space is typed past the
// fill column in WRAP mode.
Hooks::Hooks() {
  for (HookBinding* hook : {&read_hook, &wrap_hook, &write_hook, &command_hook, &buffer_hook, &exit_buffer_hook})
    hook->binding = {0, BindingKind::command, nop, nullptr};
  wrap_hook.binding.command = command_by_name("wrap-word");
}

// A hook that runs this procedure is reset to a value-initialized binding, not to the nop binding
// the constructor gives. Hooks bound to commands stay as they are.
void Hooks::forget_procedure(const Buffer* procedure) {
  for (HookBinding* hook : {&read_hook, &wrap_hook, &write_hook, &command_hook, &buffer_hook, &exit_buffer_hook})
    if (hook->binding.kind == BindingKind::procedure && hook->binding.procedure == procedure) hook->binding = {};
}

std::string binding_name(const KeyBinding* binding) { return binding_name(command_table(), binding); }

// Runs under within_memory. A command gets f and n as given. A procedure ignores f and runs its
// buffer n times, so an n of 0 or less runs nothing and succeeds. Each repeat after the first is
// preceded by a check for a stop request, and the first non-TRUE status ends the loop and is
// returned. Example with n=3: run, check, run, check, run.
Status execute_binding(Editor& ed, const KeyBinding& binding, bool f, int n) {
  return within_memory(ed, [&] {
    switch (binding.kind) {
      case BindingKind::command: return binding.command(ed, f, n);
      case BindingKind::procedure:
        for (int i = 0; i < n; ++i) {
          if (i > 0 && stop_requested(ed)) return report_abort(ed);
          Status status = run_buffer(ed, *binding.procedure);
          if (status != TRUE) return status;
        }
        return TRUE;
      case BindingKind::none: break;
    }
    return TRUE;
  });
}

// Returning TRUE at once while the hook runs keeps a hook from recursing when its own work
// triggers it again. The copy lets the hook be rebound, or cleared by forget_procedure, during the
// run without changing what this call executes. Clearing the flag afterwards lets the next trigger
// run the hook.
Status run_hook(Editor& ed, HookBinding& hook, bool f, int n) {
  if (hook.running) return TRUE;
  hook.running = true;
  KeyBinding binding = hook.binding;
  Status status = execute_binding(ed, binding, f, n);
  hook.running = false;
  return status;
}

}  // namespace bp
