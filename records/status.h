#pragma once
// How a records operation went, for the window to say plainly.

#include <string>

namespace tovrenal::records {

enum class Fault {
    none,
    not_records,    // the file is no SQLite database, is empty, truncated or damaged
    newer_schema,   // written by a newer program: left as it is
    cannot_create,  // the folder cannot be written (or does not exist)
    read_only,      // the file or its folder is read-only
    disk_full,
    busy,           // another copy held the file past the busy timeout
    io,             // any other failure of the disk or the library
    cancelled,      // stopped by the user; nothing was changed
    refused,        // a value the records do not keep; nothing was changed
};

struct Status {
    Fault fault = Fault::none;
    std::string message;  // Chinese, names the file; empty when all went well
    explicit operator bool() const { return fault == Fault::none; }
};

}  // namespace tovrenal::records
