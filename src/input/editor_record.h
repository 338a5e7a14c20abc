// The editor's state: one record that a test can make fresh. It is built
// from the layers' own state records and holds records only, so every layer
// from the input up may name it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/binding_table.h"
#include "input/command_function.h"
#include "input/input_state.h"
#include "system/console.h"
#include "system/os.h"
#include "text/case_tables.h"
#include "text/status.h"

namespace bp {

struct Editor : InputLayerState {
  explicit Editor(Console& console);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  CaseTables case_tables;

  // The command loop.
  bool pending_error_pause = false;
  int pending_prefix = 0;
  bool pending_prefix_f = false;
  int pending_prefix_n = 1;
  KeyCode universal_argument_key = ctrl_key('U');
  KeyCode abort_key = ctrl_key('G');
  KeyCode quote_key = ctrl_key('Q');
  KeyCode search_terminator = ctrl_key('[');
  KeyCode isearch_terminator = ctrl_key('[');
  bool restricted = false;
  // How another program is run: the system's way, replaced where nothing
  // may run (a fuzzing harness records what would have run instead).
  std::function<int(const std::string& program, const std::vector<std::string>& arguments, ProgramStreams streams)>
      run_program = bp::run_program;
  bool mouse_moves_enabled = true;

  int rval = 0;  // $rval: the exit code of the last program run

  int goal_column = 0;

  // The command-name table, sorted by name; handed to the layers below the
  // command loop (completion, command lines).
  std::span<const CommandEntry> commands;
  // The command of that name; none when there is none.
  CommandFunction command_named(std::string_view name) const;

  // Runs a hook (a procedure the user bound to an event such as reading a
  // file) unless it is running already; installed by the editor for the
  // commands, which run below the macro language.
  std::function<Status(HookBinding& hook, bool f, int n)> hook_runner;

  // The value of a token of a command line, none when it has none;
  // installed by the editor for the prompts, below the macro language.
  std::function<std::optional<std::string>(const std::string& token)> evaluate_token;
};

}  // namespace bp
