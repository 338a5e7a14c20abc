// Text files a line at a time: the only place that touches file contents.
//
// Files are bytes: a line ends at LF; every other byte, NUL and CR
// included, belongs to the line. Whether a CR before each LF is taken as
// part of the line end is for the reader's caller to decide once the whole
// file is read (see `crlf_lines`). Lines may be of any length.
#pragma once

// The reader and writer itself, FileIO, is a record of the input layer's
// (input/file_records.h), so the editor record can hold it; its work is here.
#include "files/encryption.h"
#include "input/file_records.h"
