/*
 * Checks the command table and the key binding table against exact counts: 202 command names in
 * byte order, 3 pairs of aliases, and 191 default bindings, one per key. The binding table tests
 * cover rebinding in place, unbinding by moving the last entry into the freed slot, the 299-entry
 * limit and resolving names for hooks. They also cover the removal of bindings to a procedure
 * whose buffer is deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "core/bindings.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "session.h"
#include "text/buffers.h"

namespace bp {
namespace {

using test::Session;

TEST(CommandTable, HoldsTheNamesSortedByByteOrder) {
  auto table = command_table();
  ASSERT_EQ(table.size(), 202u);
  // Each name must sort strictly after the one before, which also rules out duplicates.
  for (size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(std::strcmp(table[i - 1].name, table[i].name), 0) << table[i].name;
  // "execute-macro-10" sorts before "execute-macro-2".
  auto index = [&](const char* name) {
    return std::find_if(table.begin(), table.end(), [&](const CommandEntry& e) { return !std::strcmp(e.name, name); }) -
           table.begin();
  };
  // Byte order compares '1' with '2' at the first differing byte, so the 10th macro sorts before
  // the 2nd.
  EXPECT_LT(index("execute-macro-10"), index("execute-macro-2"));
}

TEST(CommandTable, FindsEveryNameAndNothingElse) {
  for (const CommandEntry& entry : command_table())
    EXPECT_EQ(command_by_name(entry.name), entry.function) << entry.name;
  // Lookup is exact and case-sensitive: a capital letter, a prefix, an empty name and an unknown
  // name all give null.
  EXPECT_EQ(command_by_name("Abort-command"), nullptr);
  EXPECT_EQ(command_by_name("abort"), nullptr);
  EXPECT_EQ(command_by_name(""), nullptr);
  EXPECT_EQ(command_by_name("zzz"), nullptr);
  EXPECT_STREQ(command_name_at(0), "abort-command");
  EXPECT_EQ(command_name_at(202), nullptr);
}

TEST(CommandTable, TheEditorFindsNamesByTheTableAndWholeNamesOnly) {
  Session s;
  for (const CommandEntry& entry : command_table()) EXPECT_EQ(s.ed.command_named(entry.name), entry.function);
  // A name is all its bytes: one with a NUL after a command's name is not that command.
  const std::string with_nul("forward-character\0x", 19);
  EXPECT_EQ(command_by_name(with_nul), nullptr);
  EXPECT_EQ(s.ed.command_named(with_nul), nullptr);
  EXPECT_EQ(s.ed.command_named("forward-characterx"), nullptr);
}

TEST(CommandTable, AliasesShareOneCommandAndShowTheFirstName) {
  const std::pair<const char*, const char*> aliases[] = {
      {"execute-file", "source"}, {"execute-procedure", "run"}, {"print", "write-message"}};
  for (auto [first, second] : aliases) {
    ASSERT_NE(command_by_name(first), nullptr);
    EXPECT_EQ(command_by_name(first), command_by_name(second));
    // A binding made with the second name still shows the first, since both names share one
    // function.
    KeyBinding binding{0, BindingKind::command, command_by_name(second), nullptr};
    EXPECT_EQ(binding_name(&binding), first);
  }
  // Apart from the aliases, every command is its own function.
  std::set<CommandFunction> functions;
  for (const CommandEntry& entry : command_table()) functions.insert(entry.function);
  // 202 names less 3 aliases leave 199 distinct functions.
  EXPECT_EQ(functions.size(), 199u);
}

TEST(Bindings, StartWithTheDefaultTableInOrder) {
  BindingTable table;
  const auto& entries = table.entries();
  // This is the default table size; the keys at index 0, at index 11 and at the end pin down the
  // table's order.
  ASSERT_EQ(entries.size(), 191u);
  EXPECT_EQ(key_to_text(entries.front().code), "MSm");
  EXPECT_EQ(key_to_text(entries[11].code), "^A");
  EXPECT_EQ(key_to_text(entries.back().code), "^?");
  std::set<KeyCode> keys;
  for (const KeyBinding& binding : entries) {
    EXPECT_EQ(binding.kind, BindingKind::command);
    EXPECT_NE(binding.command, nullptr) << key_to_text(binding.code);
    keys.insert(binding.code);
  }
  // 191 distinct keys for 191 entries means no key is bound twice.
  EXPECT_EQ(keys.size(), 191u);  // each key once

  const std::pair<const char*, const char*> samples[] = {
      {"^X^C", "exit-brind"},    {"^X ", "remove-mark"},        {"M- ", "set-mark"},     {"^X^", "grow-window"},
      {"M-^\\", "execute-file"}, {"S-FN0", "execute-macro-10"}, {"A-S", "hunt-forward"}, {"FN^i", "next-paragraph"},
      {"MS^m", "mouse-move"},    {"^[", "meta-prefix"},         {"M-Z", "quick-exit"},   {"^U", "universal-argument"}};
  for (auto [key, name] : samples) EXPECT_EQ(binding_name(table.find(text_to_key(key))), name) << key;
}

TEST(Bindings, RebindInPlaceUnbindMovesTheLastIntoTheHole) {
  Session s;
  BindingTable& table = s.ed.bindings;
  size_t slot_of_b = static_cast<size_t>(table.find(ctrl_key('B')) - table.entries().data());
  // Rebinding a bound key replaces its command in the same slot without adding an entry.
  EXPECT_EQ(table.bind(s.ed, ctrl_key('B'), BindingKind::command, nop, nullptr), TRUE);
  EXPECT_EQ(table.entries().size(), 191u);
  EXPECT_EQ(table.entries()[slot_of_b].command, nop);

  size_t slot_of_a = static_cast<size_t>(table.find(ctrl_key('A')) - table.entries().data());
  EXPECT_EQ(table.unbind(ctrl_key('A')), TRUE);
  EXPECT_EQ(table.find(ctrl_key('A')), nullptr);
  // ^?, the last default entry, now sits in ^A's old slot and the table has one entry fewer.
  EXPECT_EQ(table.entries()[slot_of_a].code, ctrl_key('?'));
  EXPECT_EQ(table.unbind(ctrl_key('A')), FALSE);
  EXPECT_EQ(table.entries().size(), 190u);
}

TEST(Bindings, TableHoldsAtMost299Keys) {
  Session s;
  BindingTable& table = s.ed.bindings;
  // Alt keys from '0' upward are bound one after another until the table holds 299 entries.
  for (KeyCode key = KEY_ALT | '0'; table.entries().size() < 299; ++key)
    ASSERT_EQ(table.bind(s.ed, key, BindingKind::command, nop, nullptr), TRUE);
  // A key not yet bound cannot be added to a full table, and a message says so.
  EXPECT_EQ(table.bind(s.ed, KEY_ALT | KEY_SHIFT | 'Q', BindingKind::command, nop, nullptr), FALSE);
  EXPECT_EQ(s.message(), "Binding table FULL!");
  EXPECT_EQ(table.entries().size(), 299u);
  // Rebinding a bound key still works when full.
  EXPECT_EQ(table.bind(s.ed, ctrl_key('A'), BindingKind::command, nop, nullptr), TRUE);
}

TEST(Bindings, NamesForKeyTextAndHooks) {
  Session s;
  EXPECT_EQ(binding_name_for_key_text(s.ed, "^X^F"), "find-file");
  EXPECT_EQ(binding_name_for_key_text(s.ed, "^X^Q"), "ERROR");

  KeyBinding hook;
  EXPECT_EQ(resolve_binding_name(s.ed, "nop", hook), TRUE);
  EXPECT_EQ(binding_name(&hook), "nop");
  // A failed lookup reports it and leaves the hook as it was.
  EXPECT_EQ(resolve_binding_name(s.ed, "no-such-thing", hook), FALSE);
  EXPECT_EQ(s.message(), "[No such function]");
  EXPECT_EQ(binding_name(&hook), "nop");  // unchanged
  EXPECT_EQ(resolve_binding_name(s.ed, "", hook), TRUE);
  EXPECT_EQ(hook.kind, BindingKind::none);

  Buffer* procedure = find_buffer(s.ed, "[greet]", true, BUFFER_INVISIBLE);
  // A procedure's buffer name is its name in square brackets, so greet finds [greet].
  ASSERT_EQ(resolve_binding_name(s.ed, "greet", hook), TRUE);
  EXPECT_EQ(hook.kind, BindingKind::procedure);
  EXPECT_EQ(binding_name(&hook), "[greet]");
  EXPECT_EQ(procedure, hook.procedure);
}

TEST(Bindings, DeletedProcedureLeavesNoBindingBehind) {
  Session s;
  Buffer* procedure = find_buffer(s.ed, "[greet]", true, BUFFER_INVISIBLE);
  ignore(s.ed.bindings.bind(s.ed, ctrl_key('T'), BindingKind::procedure, nullptr, procedure));
  ASSERT_EQ(resolve_binding_name(s.ed, "greet", s.ed.hooks.command_hook.binding), TRUE);
  // Deleting the procedure's buffer removes the key bound to it and resets a hook that named it.
  ASSERT_EQ(delete_buffer_record(s.ed, *procedure), TRUE);
  EXPECT_EQ(s.ed.bindings.find(ctrl_key('T')), nullptr);
  EXPECT_EQ(s.ed.hooks.command_hook.binding.kind, BindingKind::none);
  s.type("C-T");  // now unbound: no crash, the usual report
  EXPECT_EQ(s.message(), "[Key not bound]");
}

}  // namespace
}  // namespace bp
