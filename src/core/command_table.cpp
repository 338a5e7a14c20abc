// The command-name table: every command by name, in ascending byte order.
#include "core/command_table.h"

#include <algorithm>
#include <iterator>

#include "commands/buffer_commands.h"
#include "commands/cmode.h"
#include "commands/editing.h"
#include "commands/kill_ring_commands.h"
#include "commands/modes.h"
#include "commands/motion.h"
#include "commands/mouse_commands.h"
#include "commands/programs.h"
#include "commands/regions.h"
#include "commands/screen_commands.h"
#include "commands/syntax_commands.h"
#include "commands/undo_commands.h"
#include "commands/words.h"
#include "core/binding_commands.h"
#include "core/commands.h"
#include "core/keyboard_macros.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/encryption.h"
#include "files/file_commands.h"
#include "files/leaving.h"
#include "input/editor_record.h"
#include "macro/command_lines.h"
#include "macro/functions.h"
#include "macro/variables.h"
#include "search/incremental.h"
#include "search/replace.h"
#include "search/search.h"
#include "text/kill_ring_ops.h"
#include "windows/windows.h"

namespace bp {

namespace {

// A command of a lower layer, which works on that layer's state, as the
// table's commands take the whole editor.
template <auto command>
Status as_command(Editor& ed, bool f, int n) {
  // Each instantiation is a separate function with the table's signature, fixed at compile time by
  // the function named in the template argument, so it can sit in the constexpr table as a plain
  // pointer. The editor, flag and count are passed straight on. Whatever conversion the
  // lower-layer function's parameters need from Editor&, bool and int happens here, in one place,
  // for every entry wrapped this way, such as grow-window or delete-window.
  return command(ed, f, n);
}

// Must stay sorted by the byte order of names, because command_by_name binary-searches it with
// name < key; an entry out of order can make lookups miss it or its neighbours. Byte order puts a
// shorter prefix first and compares digits as characters: execute-macro precedes execute-macro-1,
// which precedes execute-macro-10, and execute-macro-19 precedes execute-macro-2 because '1' is
// below '2'. Some names share one function: run and execute-procedure, source and execute-file,
// print and write-message. Inserting a name shifts the index of every entry after it, as
// command_name_at sees them.
constexpr CommandEntry table[COMMAND_COUNT] = {
    {"abort-command", abort_command},
    {"add-global-mode", add_global_mode},
    {"add-mode", add_mode},
    {"append-file", append_file},
    {"apropos", apropos},
    {"backward-character", backward_character},
    {"begin-macro", begin_macro},
    {"beginning-of-file", beginning_of_file},
    {"beginning-of-line", beginning_of_line},
    {"bind-to-key", bind_to_key},
    {"buffer-position", buffer_position},
    {"case-region-lower", case_region_lower},
    {"case-region-upper", case_region_upper},
    {"case-word-capitalize", case_word_capitalize},
    {"case-word-lower", case_word_lower},
    {"case-word-upper", case_word_upper},
    {"change-file-name", change_file_name},
    {"change-screen-column", as_command<change_screen_column>},
    {"change-screen-row", as_command<change_screen_row>},
    {"change-screen-size", as_command<change_screen_size>},
    {"change-screen-width", as_command<change_screen_width>},
    {"clear-and-redraw", as_command<clear_and_redraw>},
    {"clear-message-line", clear_message_line},
    {"copy-region", copy_region},
    {"count-words", count_words},
    {"ctlx-prefix", ctlx_prefix},
    {"cycle-ring", cycle_ring},
    {"cycle-screens", cycle_screens},
    {"delete-blank-lines", delete_blank_lines},
    {"delete-buffer", delete_buffer},
    {"delete-global-mode", delete_global_mode},
    {"delete-kill-ring", delete_kill_ring},
    {"delete-mode", delete_mode},
    {"delete-next-character", delete_next_character},
    {"delete-next-word", delete_next_word},
    {"delete-other-windows", as_command<delete_other_windows>},
    {"delete-previous-character", delete_previous_character},
    {"delete-previous-word", delete_previous_word},
    {"delete-screen", delete_screen},
    {"delete-window", as_command<delete_window>},
    {"describe-bindings", describe_bindings},
    {"describe-functions", describe_functions},
    {"describe-key", describe_key},
    {"describe-variables", describe_variables},
    {"detab-region", detab_region},
    {"display", display},
    {"end-macro", end_macro},
    {"end-of-file", end_of_file},
    {"end-of-line", end_of_line},
    {"end-of-word", end_of_word},
    {"entab-region", entab_region},
    {"exchange-point-and-mark", exchange_point_and_mark},
    {"execute-buffer", execute_buffer},
    {"execute-command-line", execute_command_line},
    {"execute-file", execute_file},
    {"execute-macro", execute_macro},
    {"execute-macro-1", execute_macro<1>},
    {"execute-macro-10", execute_macro<10>},
    {"execute-macro-11", execute_macro<11>},
    {"execute-macro-12", execute_macro<12>},
    {"execute-macro-13", execute_macro<13>},
    {"execute-macro-14", execute_macro<14>},
    {"execute-macro-15", execute_macro<15>},
    {"execute-macro-16", execute_macro<16>},
    {"execute-macro-17", execute_macro<17>},
    {"execute-macro-18", execute_macro<18>},
    {"execute-macro-19", execute_macro<19>},
    {"execute-macro-2", execute_macro<2>},
    {"execute-macro-20", execute_macro<20>},
    {"execute-macro-21", execute_macro<21>},
    {"execute-macro-22", execute_macro<22>},
    {"execute-macro-23", execute_macro<23>},
    {"execute-macro-24", execute_macro<24>},
    {"execute-macro-25", execute_macro<25>},
    {"execute-macro-26", execute_macro<26>},
    {"execute-macro-27", execute_macro<27>},
    {"execute-macro-28", execute_macro<28>},
    {"execute-macro-29", execute_macro<29>},
    {"execute-macro-3", execute_macro<3>},
    {"execute-macro-30", execute_macro<30>},
    {"execute-macro-31", execute_macro<31>},
    {"execute-macro-32", execute_macro<32>},
    {"execute-macro-33", execute_macro<33>},
    {"execute-macro-34", execute_macro<34>},
    {"execute-macro-35", execute_macro<35>},
    {"execute-macro-36", execute_macro<36>},
    {"execute-macro-37", execute_macro<37>},
    {"execute-macro-38", execute_macro<38>},
    {"execute-macro-39", execute_macro<39>},
    {"execute-macro-4", execute_macro<4>},
    {"execute-macro-40", execute_macro<40>},
    {"execute-macro-5", execute_macro<5>},
    {"execute-macro-6", execute_macro<6>},
    {"execute-macro-7", execute_macro<7>},
    {"execute-macro-8", execute_macro<8>},
    {"execute-macro-9", execute_macro<9>},
    {"execute-named-command", execute_named_command},
    {"execute-procedure", execute_procedure},
    {"execute-program", execute_program},
    {"exit-brind", exit_brind},
    {"fill-paragraph", fill_paragraph},
    {"filter-buffer", filter_buffer},
    {"find-file", find_file},
    {"find-screen", find_screen},
    {"forward-character", forward_character},
    {"goto-line", goto_line},
    {"goto-mark", goto_mark},
    {"goto-matching-fence", goto_matching_fence},
    {"grow-window", as_command<grow_window>},
    {"handle-tab", handle_tab},
    {"help", help},
    {"hunt-backward", hunt_backward},
    {"hunt-forward", hunt_forward},
    {"i-shell", i_shell},
    {"incremental-search", incremental_search},
    {"indent-region", indent_region},
    {"insert-file", insert_file},
    {"insert-space", insert_space},
    {"insert-string", insert_string},
    {"kill-paragraph", kill_paragraph},
    {"kill-region", kill_region},
    {"kill-to-end-of-line", kill_to_end_of_line},
    {"list-buffers", list_buffers},
    {"list-screens", list_screens},
    {"macro-to-key", macro_to_key},
    {"meta-prefix", meta_prefix},
    {"mouse-move", mouse_move},
    {"mouse-move-down", mouse_move_down},
    {"mouse-move-up", mouse_move_up},
    {"mouse-region-down", mouse_region_down},
    {"mouse-region-up", mouse_region_up},
    {"mouse-resize-screen", mouse_resize_screen},
    {"move-window-down", as_command<move_window_down>},
    {"move-window-up", as_command<move_window_up>},
    {"name-buffer", name_buffer},
    {"narrow-to-region", narrow_to_region},
    {"newline", newline},
    {"newline-and-indent", newline_and_indent},
    {"next-buffer", next_buffer},
    {"next-line", next_line},
    {"next-page", next_page},
    {"next-paragraph", next_paragraph},
    {"next-window", as_command<next_window>},
    {"next-word", next_word},
    {"nop", nop},
    {"open-line", open_line},
    {"overwrite-string", overwrite_string},
    {"pipe-command", pipe_command},
    {"pop-buffer", pop_buffer},
    {"previous-line", previous_line},
    {"previous-page", previous_page},
    {"previous-paragraph", previous_paragraph},
    {"previous-window", as_command<previous_window>},
    {"previous-word", previous_word},
    {"print", write_message},
    {"query-replace-string", query_replace_string},
    {"quick-exit", quick_exit},
    {"quote-character", quote_character},
    {"read-file", read_file},
    {"redo", redo},
    {"redraw-display", as_command<redraw_display>},
    {"remove-mark", remove_mark},
    {"rename-screen", rename_screen},
    {"replace-string", replace_string},
    {"resize-window", as_command<resize_window>},
    {"restore-window", as_command<restore_window>},
    {"reverse-incremental-search", reverse_incremental_search},
    {"run", execute_procedure},
    {"save-file", save_file},
    {"save-window", as_command<save_window>},
    {"scroll-next-down", scroll_next_down},
    {"scroll-next-up", scroll_next_up},
    {"search-forward", search_forward},
    {"search-reverse", search_reverse},
    {"select-buffer", select_buffer},
    {"set", set},
    {"set-encryption-key", set_encryption_key},
    {"set-fill-column", set_fill_column},
    {"set-mark", set_mark},
    {"set-syntax-colour", set_syntax_colour_command},
    {"shell-command", shell_command},
    {"show-files", show_files},
    {"shrink-window", as_command<shrink_window>},
    {"source", execute_file},
    {"split-current-window", as_command<split_current_window>},
    {"store-macro", store_macro},
    {"store-procedure", store_procedure},
    {"transpose-characters", transpose_characters},
    {"trim-region", trim_region},
    {"unbind-key", unbind_key},
    {"undent-region", undent_region},
    {"undo", undo},
    {"universal-argument", universal_argument},
    {"unmark-buffer", unmark_buffer},
    {"update-screen", update_screen},
    {"view-file", view_file},
    {"widen-from-region", widen_from_region},
    {"wrap-word", wrap_word},
    {"write-file", write_file},
    {"write-message", write_message},
    {"yank", yank},
    {"yank-pop", yank_pop},
};

}  // namespace

// A view of the whole array in its sorted order. The array has static storage, so the span stays
// valid for the life of the program and is never copied into a new container. It is the table of
// names that bindings.cpp passes to binding_name.
std::span<const CommandEntry> command_table() { return table; }

// lower_bound finds the first entry whose name is not below the one asked for, in about
// log2(COMMAND_COUNT) comparisons. The comparison turns each entry's const char* into a
// string_view, so names are compared by bytes and length. The BindingTable and Hooks constructors
// receive nullptr for any name the table lacks.
CommandFunction command_by_name(std::string_view name) {
  auto found = std::lower_bound(std::begin(table), std::end(table), name,
                                [](const CommandEntry& entry, std::string_view key) { return entry.name < key; });
  // The end check comes first because a name that sorts after every entry yields the end iterator.
  // The equality test then demands an exact match, so a prefix does not select a command. Example:
  // execute-macro- lands on execute-macro-1, which differs, so the result is nullptr.
  return found != std::end(table) && found->name == name ? found->function : nullptr;
}

// Gives the name at a position in sorted order, so index 0 is abort-command. Any index below 0, or
// at or above COMMAND_COUNT, returns nullptr instead of reading outside the array, so callers can
// pass an unchecked index and test the result.
const char* command_name_at(int index) { return index >= 0 && index < COMMAND_COUNT ? table[index].name : nullptr; }

}  // namespace bp
