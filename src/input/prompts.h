// Questions on the message line: yes/no, replies, and names with completion.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/command_function.h"

namespace bp {

struct Buffer;

enum class Completion { buffer, command, file };

// A file name reply may be as long as a path.
constexpr int FILE_NAME_REPLY_SIZE = 4096;

// Asks "text [y/n]? ": TRUE for y, ABORT for the abort key, FALSE otherwise.
Status prompt_yes_no(Editor& ed, const std::string& text);
// While a command line runs: the reply is its next token, evaluated (the
// raw token and FALSE when it has no value). At most size - 1 characters.
Status take_line_reply(Editor& ed, std::string& reply, int size);
// Writes the prompt and reads a reply of at most size - 1 characters ended
// by Return; while a command line runs, takes the reply from the line.
Status prompt_reply(Editor& ed, const std::string& prompt, std::string& reply, int size);
// TRUE with a reply (or an empty one given with ^K), FALSE for an empty
// one, ABORT for the abort key.
Status read_reply(Editor& ed, std::string& reply, int size, KeyCode terminator);
// What a paste, its key just read, gives a reply: its text up to the first
// line break, at most room bytes of it, control characters left out of a
// name. The rest is read and dropped, so nothing pasted ends a reply or
// runs as a key.
std::string pasted_reply_text(Editor& ed, size_t room, bool name);
// A name read with completion; none when aborted.
std::optional<std::string> prompt_with_completion(Editor& ed, const std::string& prompt, const std::string& fallback,
                                                  Completion kind, int size);
CommandFunction prompt_command_name(Editor& ed, const std::string& prompt);
Buffer* prompt_buffer(Editor& ed, const std::string& prompt, const std::string& fallback, bool create);
std::optional<std::string> prompt_file_name(Editor& ed, const std::string& prompt);
// The names a file-name prefix completes to: its directory part followed by
// each matching entry, "/" after directories, sorted.
std::vector<std::string> file_names_for(const std::string& prefix);
void echo_input(Editor& ed, const std::string& text);
void echo_command(Editor& ed, const std::string& text);
// How a reply character shows: a line end as "<NL>", a control character
// as a caret and a letter.
std::string echo_form(unsigned char c);
// How a text shows when echoed as a reply (echo_form for each ASCII byte,
// other characters as they are), at most columns wide on the message line;
// cut tells whether characters were left out.
std::string echo_text(Editor& ed, const std::string& text, int columns, bool& cut);
// The prompt of the search commands; returns the column after it.
int search_prompt(Editor& ed, const std::string& prompt, const std::string& pattern, KeyCode terminator);

}  // namespace bp
