// The journal of unsaved edits on disk: one file per editor and changed
// buffer, written after each command, made durable within a second, and
// offered back when its file is read after the editor that wrote it ended
// without saving (killed, crashed, the machine stopped).
#pragma once

#include <string>

#include "text/status.h"

namespace bp {

struct Editor;
struct Buffer;

// Where journals go, from $XDG_STATE_HOME or ~/.local/state; keeping them
// starts when the directory is safe. Otherwise what the user should be told.
std::string start_journals(Editor& ed);
// Writes every buffer's changes since the last command.
void write_journals(Editor& ed);
// How long the key wait may last before written changes must be made
// durable: -1 for as long as it likes.
int journal_sync_wait_ms(Editor& ed);
void sync_journals(Editor& ed);
// $journal set: FALSE removes every journal and keeps none more.
void set_journalling(Editor& ed, bool on);
// The buffer's whole text went to its file: the journal starts again from it.
void journal_saved(Buffer& buffer, bool whole_text);
// The buffer's file name changed without a save: its journal starts again
// under the new name with the whole text, and the old one goes.
void journal_file_renamed(Editor& ed, Buffer& buffer);
// When the current window shows a buffer whose file was just read: a
// journal left for it by an editor that has ended is offered back.
void offer_recovery(Editor& ed);
// Every journal found, in a listing buffer, and each buffer without a file
// that one holds recovered into a buffer of its own.
Status recover_journals(Editor& ed);

}  // namespace bp
