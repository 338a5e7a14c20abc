// The command-name table: every command by name, in ascending byte order.
#include "core/command_table.h"

#include <cstring>

#include "commands/cmode.h"
#include "commands/editing.h"
#include "commands/modes.h"
#include "commands/programs.h"
#include "commands/regions.h"
#include "commands/screen_commands.h"
#include "commands/words.h"
#include "commands/motion.h"
#include "core/commands.h"
#include "core/editor.h"
#include "core/binding_commands.h"
#include "core/keyboard_macros.h"
#include "display/display.h"
#include "macro/command_lines.h"
#include "macro/functions.h"
#include "macro/variables.h"
#include "search/incremental.h"
#include "search/replace.h"
#include "search/search.h"
#include "windows/windows.h"
#include "display/message_line.h"
#include "files/encryption.h"
#include "files/file_commands.h"
#include "commands/buffer_commands.h"
#include "commands/kill_ring_commands.h"
#include "text/kill_ring_ops.h"

namespace bp {

namespace {

// A command that later work builds stands in the table as a distinct
// function, so each keeps its own name, and says plainly what it is.
template <int Index>
int stand_in(Editor& ed, bool, int) {
  return not_built_yet(ed, command_table()[Index].name);
}

constexpr CommandEntry table[COMMAND_COUNT] = {
    {"abort-command", abort_command, true},
    {"add-global-mode", add_global_mode, true},
    {"add-mode", add_mode, true},
    {"append-file", append_file, true},
    {"apropos", apropos, true},
    {"backward-character", backward_character, true},
    {"begin-macro", begin_macro, true},
    {"beginning-of-file", beginning_of_file, true},
    {"beginning-of-line", beginning_of_line, true},
    {"bind-to-key", bind_to_key, true},
    {"buffer-position", buffer_position, true},
    {"case-region-lower", case_region_lower, true},
    {"case-region-upper", case_region_upper, true},
    {"case-word-capitalize", case_word_capitalize, true},
    {"case-word-lower", case_word_lower, true},
    {"case-word-upper", case_word_upper, true},
    {"change-file-name", change_file_name, true},
    {"change-screen-column", change_screen_column, true},
    {"change-screen-row", change_screen_row, true},
    {"change-screen-size", change_screen_size, true},
    {"change-screen-width", change_screen_width, true},
    {"clear-and-redraw", clear_and_redraw, true},
    {"clear-message-line", clear_message_line, true},
    {"copy-region", copy_region, true},
    {"count-words", count_words, true},
    {"ctlx-prefix", ctlx_prefix, true},
    {"cycle-ring", cycle_ring, true},
    {"cycle-screens", cycle_screens, true},
    {"delete-blank-lines", delete_blank_lines, true},
    {"delete-buffer", delete_buffer, true},
    {"delete-global-mode", delete_global_mode, true},
    {"delete-kill-ring", delete_kill_ring, true},
    {"delete-mode", delete_mode, true},
    {"delete-next-character", delete_next_character, true},
    {"delete-next-word", delete_next_word, true},
    {"delete-other-windows", delete_other_windows, true},
    {"delete-previous-character", delete_previous_character, true},
    {"delete-previous-word", delete_previous_word, true},
    {"delete-screen", delete_screen, true},
    {"delete-window", delete_window, true},
    {"describe-bindings", describe_bindings, true},
    {"describe-functions", describe_functions, true},
    {"describe-key", describe_key, true},
    {"describe-variables", describe_variables, true},
    {"detab-region", detab_region, true},
    {"display", display, true},
    {"end-macro", end_macro, true},
    {"end-of-file", end_of_file, true},
    {"end-of-line", end_of_line, true},
    {"end-of-word", end_of_word, true},
    {"entab-region", entab_region, true},
    {"exchange-point-and-mark", exchange_point_and_mark, true},
    {"execute-buffer", execute_buffer, true},
    {"execute-command-line", execute_command_line, true},
    {"execute-file", execute_file, true},
    {"execute-macro", execute_macro, true},
    {"execute-macro-1", execute_macro<1>, true},
    {"execute-macro-10", execute_macro<10>, true},
    {"execute-macro-11", execute_macro<11>, true},
    {"execute-macro-12", execute_macro<12>, true},
    {"execute-macro-13", execute_macro<13>, true},
    {"execute-macro-14", execute_macro<14>, true},
    {"execute-macro-15", execute_macro<15>, true},
    {"execute-macro-16", execute_macro<16>, true},
    {"execute-macro-17", execute_macro<17>, true},
    {"execute-macro-18", execute_macro<18>, true},
    {"execute-macro-19", execute_macro<19>, true},
    {"execute-macro-2", execute_macro<2>, true},
    {"execute-macro-20", execute_macro<20>, true},
    {"execute-macro-21", execute_macro<21>, true},
    {"execute-macro-22", execute_macro<22>, true},
    {"execute-macro-23", execute_macro<23>, true},
    {"execute-macro-24", execute_macro<24>, true},
    {"execute-macro-25", execute_macro<25>, true},
    {"execute-macro-26", execute_macro<26>, true},
    {"execute-macro-27", execute_macro<27>, true},
    {"execute-macro-28", execute_macro<28>, true},
    {"execute-macro-29", execute_macro<29>, true},
    {"execute-macro-3", execute_macro<3>, true},
    {"execute-macro-30", execute_macro<30>, true},
    {"execute-macro-31", execute_macro<31>, true},
    {"execute-macro-32", execute_macro<32>, true},
    {"execute-macro-33", execute_macro<33>, true},
    {"execute-macro-34", execute_macro<34>, true},
    {"execute-macro-35", execute_macro<35>, true},
    {"execute-macro-36", execute_macro<36>, true},
    {"execute-macro-37", execute_macro<37>, true},
    {"execute-macro-38", execute_macro<38>, true},
    {"execute-macro-39", execute_macro<39>, true},
    {"execute-macro-4", execute_macro<4>, true},
    {"execute-macro-40", execute_macro<40>, true},
    {"execute-macro-5", execute_macro<5>, true},
    {"execute-macro-6", execute_macro<6>, true},
    {"execute-macro-7", execute_macro<7>, true},
    {"execute-macro-8", execute_macro<8>, true},
    {"execute-macro-9", execute_macro<9>, true},
    {"execute-named-command", execute_named_command, true},
    {"execute-procedure", execute_procedure, true},
    {"execute-program", execute_program, true},
    {"exit-brind", exit_brind, true},
    {"fill-paragraph", fill_paragraph, true},
    {"filter-buffer", filter_buffer, true},
    {"find-file", find_file, true},
    {"find-screen", find_screen, true},
    {"forward-character", forward_character, true},
    {"goto-line", goto_line, true},
    {"goto-mark", goto_mark, true},
    {"goto-matching-fence", goto_matching_fence, true},
    {"grow-window", grow_window, true},
    {"handle-tab", handle_tab, true},
    {"help", help, true},
    {"hunt-backward", hunt_backward, true},
    {"hunt-forward", hunt_forward, true},
    {"i-shell", i_shell, true},
    {"incremental-search", incremental_search, true},
    {"indent-region", indent_region, true},
    {"insert-file", insert_file, true},
    {"insert-space", insert_space, true},
    {"insert-string", insert_string, true},
    {"kill-paragraph", kill_paragraph, true},
    {"kill-region", kill_region, true},
    {"kill-to-end-of-line", kill_to_end_of_line, true},
    {"list-buffers", list_buffers, true},
    {"list-screens", list_screens, true},
    {"macro-to-key", macro_to_key, true},
    {"meta-prefix", meta_prefix, true},
    {"mouse-move", stand_in<126>, false},
    {"mouse-move-down", stand_in<127>, false},
    {"mouse-move-up", stand_in<128>, false},
    {"mouse-region-down", stand_in<129>, false},
    {"mouse-region-up", stand_in<130>, false},
    {"mouse-resize-screen", stand_in<131>, false},
    {"move-window-down", move_window_down, true},
    {"move-window-up", move_window_up, true},
    {"name-buffer", name_buffer, true},
    {"narrow-to-region", narrow_to_region, true},
    {"newline", newline, true},
    {"newline-and-indent", newline_and_indent, true},
    {"next-buffer", next_buffer, true},
    {"next-line", next_line, true},
    {"next-page", next_page, true},
    {"next-paragraph", next_paragraph, true},
    {"next-window", next_window, true},
    {"next-word", next_word, true},
    {"nop", nop, true},
    {"open-line", open_line, true},
    {"overwrite-string", overwrite_string, true},
    {"pipe-command", pipe_command, true},
    {"pop-buffer", pop_buffer, true},
    {"previous-line", previous_line, true},
    {"previous-page", previous_page, true},
    {"previous-paragraph", previous_paragraph, true},
    {"previous-window", previous_window, true},
    {"previous-word", previous_word, true},
    {"print", write_message, true},
    {"query-replace-string", query_replace_string, true},
    {"quick-exit", quick_exit, true},
    {"quote-character", quote_character, true},
    {"read-file", read_file, true},
    {"redraw-display", redraw_display, true},
    {"remove-mark", remove_mark, true},
    {"rename-screen", rename_screen, true},
    {"replace-string", replace_string, true},
    {"resize-window", resize_window, true},
    {"restore-window", restore_window, true},
    {"reverse-incremental-search", reverse_incremental_search, true},
    {"run", execute_procedure, true},
    {"save-file", save_file, true},
    {"save-window", save_window, true},
    {"scroll-next-down", scroll_next_down, true},
    {"scroll-next-up", scroll_next_up, true},
    {"search-forward", search_forward, true},
    {"search-reverse", search_reverse, true},
    {"select-buffer", select_buffer, true},
    {"set", set, true},
    {"set-encryption-key", set_encryption_key, true},
    {"set-fill-column", set_fill_column, true},
    {"set-mark", set_mark, true},
    {"shell-command", shell_command, true},
    {"show-files", show_files, true},
    {"shrink-window", shrink_window, true},
    {"source", execute_file, true},
    {"split-current-window", split_current_window, true},
    {"store-macro", store_macro, true},
    {"store-procedure", store_procedure, true},
    {"transpose-characters", transpose_characters, true},
    {"trim-region", trim_region, true},
    {"unbind-key", unbind_key, true},
    {"undent-region", undent_region, true},
    {"universal-argument", universal_argument, true},
    {"unmark-buffer", unmark_buffer, true},
    {"update-screen", update_screen, true},
    {"view-file", view_file, true},
    {"widen-from-region", widen_from_region, true},
    {"wrap-word", wrap_word, true},
    {"write-file", write_file, true},
    {"write-message", write_message, true},
    {"yank", yank, true},
    {"yank-pop", yank_pop, true},
};

}  // namespace

std::span<const CommandEntry> command_table() { return table; }

CommandFunction command_by_name(const std::string& name) {
  int low = 0;
  int high = COMMAND_COUNT - 1;
  while (low <= high) {
    int probe = (low + high) / 2;
    int order = std::strcmp(name.c_str(), table[probe].name);
    if (order == 0) return table[probe].function;
    if (order < 0) high = probe - 1;
    else low = probe + 1;
  }
  return nullptr;
}

const char* command_name_at(int index) {
  return index >= 0 && index < COMMAND_COUNT ? table[index].name : nullptr;
}

int not_built_yet(Editor& ed, const char* name) {
  ed.term.beep();
  message_write(ed, "[%s is not built yet]", name);
  return FALSE;
}

}  // namespace bp
