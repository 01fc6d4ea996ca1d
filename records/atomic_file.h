#pragma once
// Writing a whole file as one step, so that a reader, a crash or a full disk
// never sees half of it: a temporary file beside the target (a name of its
// own, never an existing file), written, flushed to disk, given the mode the
// old file had, then renamed over it.

#include <string>
#include <sys/types.h>

#include "records/status.h"

namespace tovrenal::records {

// Writes `contents` to `path`. A file that exists keeps its permission bits;
// a new one gets `new_file_mode` less the process's umask. On failure `path`
// is untouched, no temporary file is left, and the message (Chinese) names
// the file and what went wrong.
Status write_file_atomically(const std::string& path, const std::string& contents, mode_t new_file_mode = 0644);

// A new, empty file beside `path` ("<folder>/.<name>.tmp-XXXXXX", mode 0600)
// under a name nobody has: mkostemp creates it exclusively, so an unrelated
// file is never touched. `fd` is -1 with errno set when none could be made.
struct TemporaryFile {
    int fd = -1;
    std::string name;
};
TemporaryFile create_temporary_beside(const std::string& path);

// What a failed file operation's errno means for the window to say.
Fault fault_of_error(int error_number);

// The folder a path lies in ("." for a bare name).
std::string folder_of(const std::string& path);

// The process's file-creation mask, read without changing it.
mode_t current_umask();

}  // namespace tovrenal::records
