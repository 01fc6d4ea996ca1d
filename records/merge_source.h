#pragma once
// A records file from elsewhere (a relative's, a kindergarten's, a backup
// read back for restoring), read as untrusted input: opened read-only and
// defensively, its schema checked to be plain tables of ours (no view,
// trigger or virtual table ever runs), its size and row counts bounded
// before a row is read, the reading stopped when it runs too long or the
// user cancels, and every row checked before it is kept.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/source_rows.h"
#include "records/status.h"

namespace tovrenal::records {

// Bounds past any real family's or kindergarten's records; a file past them
// is refused, saying so. Tests lower them.
struct MergeLimits {
    std::int64_t children = 100'000;
    std::int64_t visits = 1'000'000;
    std::int64_t file_bytes = std::int64_t{2} << 30;  // 2 GiB: a million visits with their shown texts
    std::chrono::seconds read_time{120};             // reading the file, checks included
};

// How a long merge is watched from elsewhere (the window's thread).
struct MergeControl {
    const std::atomic<bool>* cancel = nullptr;  // set to stop; nothing is changed
    // Called now and then with how far the merge is, 0 .. 1000.
    std::function<void(int permille)> progress;
    [[nodiscard]] bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
    void report(int permille) const {
        if (progress) progress(permille);
    }
};

// Rows of the file left out, counted by why (a child's detail left out is
// counted so too, the child itself kept).
struct RefusedRows {
    std::string reason;
    std::int64_t rows = 0;
};

struct MergeSource {
    std::vector<ChildKey> children;  // checked; one per name, sex and birth date
    // Each child's details (in the order of `children`), each value checked;
    // all empty for a file of version 3 or older. A child found in several
    // rows takes each field from the first row that gives it.
    std::vector<ChildDetails> details;
    // Children found in several rows that give one field different values.
    int details_differed = 0;
    std::vector<SourceVisit> visits;  // checked; one per child and day
    std::vector<RefusedRows> refused;  // in the order first met
};

// Reads the file at `path` into `source` (only reads: nothing is written
// beside it). False with `status` saying why, in one sentence that ends in
// "当前档案没有被改动。", when it is not a records file of a version this
// program reads, is damaged, holds anything but plain tables of ours, is
// past `limits`, runs out of memory or time, or is cancelled
// (Fault::cancelled). Progress is reported from 0 to `progress_to`.
bool read_merge_source(const std::string& path, const CivilDate& today, const MergeLimits& limits,
                       const MergeControl& control, int progress_to, MergeSource& source, Status& status);

}  // namespace tovrenal::records
