// Merging a records file from elsewhere, over arbitrary and mutated files:
// no crash, no sanitizer report, no hang past the read's time bound; what
// a merge keeps is only ever sound (a sex of 男 or 女, a birth date of whole
// numbers, measures finite and in range, details plausible), and a merge
// that fails keeps nothing.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/backup.h"

namespace {

using namespace tovrenal;
namespace fs = std::filesystem;

// A folder of its own for each input, in memory where there is such a
// folder (every merge syncs its copy and its records), removed after it:
// nothing is left behind however the run ends between inputs.
fs::path folder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("tovrenal-merge-fuzz-" + std::to_string(::getpid()));
}

bool sound(const records::Visit& v) {
    for (const Single m : {v.weight_kg, v.height_cm, v.sitting_height_cm, v.head_cm, v.chest_cm})
        if (!std::isfinite(m) || m < 0 || m > records::kLargestMeasure) return false;
    return v.date.size() == 10;
}

bool sound(const records::ChildKey& c) {
    const auto whole = [](double v) { return std::isfinite(v) && std::trunc(v) == v; };
    return !c.name.empty() && (c.sex == kBoy || c.sex == kGirl) && whole(c.birth_year) && whole(c.birth_month) &&
           whole(c.birth_day);
}

// The details as written, not as read back (a read passes an implausible
// value over as unknown): each NULL or plausible.
bool sound_details(sqlite3* db) {
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT gestation_days, father_cm, mother_cm FROM children", -1, &list, nullptr);
    bool sound = list != nullptr;
    while (sound && sqlite3_step(list) == SQLITE_ROW) {
        if (sqlite3_column_type(list, 0) != SQLITE_NULL) {
            const sqlite3_int64 days = sqlite3_column_int64(list, 0);
            sound = sqlite3_column_type(list, 0) == SQLITE_INTEGER && days >= 0 && days < 700 &&
                    plausible_gestation({static_cast<int>(days / 7), static_cast<int>(days % 7)});
        }
        for (int i = 1; i < 3 && sound; ++i)
            sound = sqlite3_column_type(list, i) == SQLITE_NULL ||
                    (sqlite3_column_type(list, i) == SQLITE_FLOAT && plausible_parent_height(sqlite3_column_double(list, i)));
    }
    sqlite3_finalize(list);
    return sound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = folder();
    fs::create_directories(dir);
    const fs::path source = dir / "source.sqlite";
    const fs::path records_path = dir / "records.sqlite";
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    records::Status status;
    auto store = records::RecordsStore::open(records_path.string(), records::RecordsStore::Mode::create, status);
    if (!store) __builtin_trap();
    records::MergeLimits limits;
    limits.visits = 20'000;
    limits.read_time = std::chrono::seconds(5);
    records::MergeReport report;
    const bool merged = records::merge_records(
        *store, source.string(), [](const records::MergeConflict&) { return records::Choice::take_theirs; },
        {13, 12, 2026}, report, status, {}, limits);
    if (!merged && status.message.empty()) __builtin_trap();
    if (!sound_details(store->database())) __builtin_trap();
    const auto children = store->children(status);
    if (!merged && !children.empty()) __builtin_trap();
    for (const records::ChildSummary& c : children) {
        if (!sound(c.key)) __builtin_trap();
        for (const records::Visit& v : store->visits(c.id, status))
            if (!sound(v)) __builtin_trap();
    }
    store.reset();
    fs::remove_all(dir);
    return 0;
}
