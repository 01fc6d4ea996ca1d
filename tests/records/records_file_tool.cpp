// The desktop program's records layer as a command, for the page's tests,
// which run it on the files the page writes and hand the page files it
// writes itself:
//
//   records_file_tool write PATH TODAY
//       makes a records file at PATH as the desktop program saves one: two
//       children, three visits (one graded under the WHO set), one child
//       born early with both parents' heights;
//   records_file_tool check PATH TODAY
//       reads PATH as the desktop merge does (every row must pass its
//       checks), opens it as the desktop program's records, compares its
//       tables with those the program makes and every visit's saved texts
//       with what a run on that visit shows (at the corrected age of a
//       baby born early), and prints each visit as one JSON line. Exit 0
//       when all of it holds, 1 with the faults on standard error;
//   records_file_tool children PATH TODAY
//       prints each child of the records at PATH with its details, one
//       JSON line each, as the program reads them;
//   records_file_tool merge PATH TODAY INTO keep|take
//       merges PATH into the records at INTO (made when missing) as 恢复/合并
//       档案 does, a day both have settled as the second word says, and
//       prints what the program says of it (the copy taken first left
//       unnamed). Exit 0 merged, 2 refused.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "assessment/standing.h"
#include "core/iso_date.h"
#include "core/json_text.h"
#include "records/backup.h"
#include "records/merge_source.h"
#include "records/merge_words.h"
#include "records/records_store.h"
#include "records/visit_entry.h"

using namespace tovrenal;
using namespace tovrenal::records;

namespace {

int fault(const std::string& what) {
    std::cerr << what << '\n';
    return 1;
}

// The run the desktop program saves a visit from: a baby born early
// graded at its corrected age while the correction lasts.
Visit run_and_keep(ProgramState& state, const ChildKey& child, const std::string& date,
                   std::array<Single, 5> measures, ReferenceSet set, const std::optional<Gestation>& gestation = {}) {
    Visit plain;
    plain.date = date;
    plain.weight_kg = measures[0], plain.height_cm = measures[1], plain.sitting_height_cm = measures[2];
    plain.head_cm = measures[3], plain.chest_cm = measures[4];
    CivilDate on;
    restore(child, plain, state.record, on);
    Standing standing;
    evaluate_run_with(state, on, set, standing, GradingMethod::sd);
    Visit kept = visit_of(state, on, set);
    if (gestation) graded_under(child, kept, set, state, standing, GradingMethod::sd, gestation);
    return kept;
}

std::string json(const std::string& text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string number(Single value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(value));
    return text;
}

int write(const std::string& path) {
    Status status;
    auto store = RecordsStore::open(path, RecordsStore::Mode::create, status);
    if (!store) return fault(status.message);
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    const ChildKey lan{"林小兰", "女", 2020, 2, 29};
    const ChildKey bao{"王宝", "男", 2022, 11, 3};
    // Born at 30+4 weeks: graded at his corrected age until two.
    const ChildDetails bao_details{Gestation{30, 4}, 176.5, 161.2};
    const struct {
        const ChildKey* child;
        const char* date;
        std::array<Single, 5> measures;
        ReferenceSet set;
        std::optional<Gestation> gestation;
    } visits[] = {
        {&lan, "2023-03-01", {13.4f, 94.2f, 54.1f, 48.3f, 50.2f}, ReferenceSet::builtin_1995, {}},
        {&lan, "2024-09-15", {16.05f, 106.7f, 0, 49.6f, 0}, *reference_set_named("who"), {}},
        {&bao, "2024-01-20", {11.2f, 80.5f, 0, 46.9f, 47.5f}, ReferenceSet::builtin_1995, bao_details.gestation},
    };
    for (const auto& v : visits)
        if (store->save(*v.child, run_and_keep(*state, *v.child, v.date, v.measures, v.set, v.gestation), false,
                        status) != SaveResult::saved)
            return fault(status.message);
    const auto id = store->find_child(bao, status);
    if (!id || !store->save_details(*id, bao_details, status)) return fault(status.message);
    return 0;
}

// Every table, index and its SQL, as a file's schema lists them.
std::string schema_of(sqlite3* db) {
    std::string out;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, coalesce(sql, '') FROM sqlite_schema ORDER BY name", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        for (int i = 0; i < 3; ++i) out += reinterpret_cast<const char*>(sqlite3_column_text(list, i)) + std::string("\n");
    sqlite3_finalize(list);
    return out;
}

std::string schema_at(const std::string& path, int& version) {
    sqlite3* db = nullptr;
    std::string schema;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        schema = schema_of(db);
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr);
        version = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : -1;
        sqlite3_finalize(read);
    }
    sqlite3_close(db);
    return schema;
}

int check(const std::string& path, const CivilDate& today) {
    int faults = 0;
    // As the desktop merge reads a file from elsewhere: nothing refused.
    MergeSource source;
    Status status;
    if (!read_merge_source(path, today, {}, {}, 1000, source, status)) return fault("merge: " + status.message);
    for (const RefusedRows& r : source.refused) faults += fault("merge refused " + std::to_string(r.rows) + ": " + r.reason);

    // The tables the desktop program makes, of the version it writes.
    int version = -1, fresh_version = -1;
    const std::string schema = schema_at(path, version);
    char folder[] = "/tmp/records-file-tool-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return fault("no temporary folder");
    const std::string fresh = std::string(folder) + "/fresh.sqlite";
    RecordsStore::open(fresh, RecordsStore::Mode::create, status);
    const std::string fresh_schema = schema_at(fresh, fresh_version);
    for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((fresh + suffix).c_str());
    ::rmdir(folder);
    if (version != kSchemaVersion) faults += fault("schema version " + std::to_string(version));
    if (schema != fresh_schema) faults += fault("tables differ from the program's:\n" + schema + "---\n" + fresh_schema);

    // Opened as the program's records; each visit's saved texts are what
    // a run of it shows under its set.
    auto store = RecordsStore::open(path, RecordsStore::Mode::existing_only, status);
    if (!store) return fault("open: " + status.message);
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    std::size_t visits = 0;
    for (const ChildSummary& child : store->children(status)) {
        // The details the merge reads are those the program keeps.
        for (std::size_t c = 0; c < source.children.size(); ++c)
            if (source.children[c] == child.key && source.details[c] != child.details)
                faults += fault(child.key.name + ": the merge reads other details than the records keep");
        for (const Visit& saved : store->visits(child.id, status)) {
            ++visits;
            const auto set = reference_set_named(saved.reference);
            if (!set) faults += fault("unknown reference " + saved.reference);
            const Visit shown = run_and_keep(*state, child.key, saved.date,
                                             {saved.weight_kg, saved.height_cm, saved.sitting_height_cm, saved.head_cm,
                                              saved.chest_cm},
                                             set.value_or(ReferenceSet::builtin_1995), child.details.gestation);
            const std::string who = child.key.name + " " + saved.date;
            if (saved.age_years != shown.age_years || saved.age_months != shown.age_months)
                faults += fault(who + ": age " + saved.age_years + "/" + saved.age_months + " shown as " +
                                shown.age_years + "/" + shown.age_months);
            for (std::size_t r = 0; r < saved.rows.size(); ++r)
                if (saved.rows[r] != shown.rows[r])
                    faults += fault(who + ": row " + std::to_string(r) + " saved as [" + saved.rows[r].value + " " +
                                    saved.rows[r].grade + "], shown as [" + shown.rows[r].value + " " +
                                    shown.rows[r].grade + "]");
            std::cout << "{\"name\":" << json(child.key.name) << ",\"sex\":" << json(child.key.sex)
                      << ",\"birth\":" << json(birth_date_text(child.key)) << ",\"date\":" << json(saved.date)
                      << ",\"measures\":[" << number(saved.weight_kg) << ',' << number(saved.height_cm) << ','
                      << number(saved.sitting_height_cm) << ',' << number(saved.head_cm) << ','
                      << number(saved.chest_cm) << "],\"reference\":" << json(saved.reference) << ",\"grades\":[";
            for (std::size_t r = 0; r < saved.rows.size(); ++r)
                std::cout << (r ? "," : "") << json(saved.rows[r].grade);
            std::cout << "]}\n";
        }
    }
    if (!status) faults += fault("read: " + status.message);
    if (visits != source.visits.size()) faults += fault("the merge reads " + std::to_string(source.visits.size()) + " visits");
    return faults == 0 ? 0 : 1;
}

// Each child with its details, as the program reads them.
int children(const std::string& path) {
    Status status;
    auto store = RecordsStore::open(path, RecordsStore::Mode::existing_only, status);
    if (!store) return fault("open: " + status.message);
    for (const ChildSummary& child : store->children(status)) {
        const ChildDetails& d = child.details;
        std::cout << "{\"name\":" << json(child.key.name) << ",\"sex\":" << json(child.key.sex)
                  << ",\"birth\":" << json(birth_date_text(child.key)) << ",\"visits\":" << child.visits
                  << ",\"gestationDays\":" << (d.gestation ? std::to_string(d.gestation->total_days()) : "null")
                  << ",\"fatherCm\":" << (d.father_cm ? number(*d.father_cm) : "null")
                  << ",\"motherCm\":" << (d.mother_cm ? number(*d.mother_cm) : "null") << "}\n";
    }
    return status ? 0 : fault("read: " + status.message);
}

// 恢复/合并档案 of the window, its words as the window shows them.
int merge(const std::string& path, const CivilDate& today, const std::string& into, bool take) {
    Status status;
    auto store = RecordsStore::open(into, RecordsStore::Mode::create, status);
    if (!store) return fault("open: " + status.message);
    MergeReport report;
    const auto choose = [take](const MergeConflict&) { return take ? Choice::take_theirs : Choice::keep_mine; };
    if (!merge_records(*store, path, choose, today, report, status)) {
        std::cout << status.message << '\n';
        return 2;
    }
    if (report.backup.empty()) {
        std::cout << nothing_to_merge_text(report.refused) << '\n';
        return 0;
    }
    report.backup.clear();
    std::cout << merge_summary(report) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto today = args.size() >= 3 ? parse_iso_date(args[2]) : std::nullopt;
    const char* usage = "usage: records_file_tool write|check|children PATH YYYY-MM-DD, or merge PATH YYYY-MM-DD INTO keep|take";
    if (!today) return fault(usage);
    if (args.size() == 3 && args[0] == "write") return write(args[1]);
    if (args.size() == 3 && args[0] == "check") return check(args[1], *today);
    if (args.size() == 3 && args[0] == "children") return children(args[1]);
    if (args.size() == 5 && args[0] == "merge" && (args[4] == "keep" || args[4] == "take"))
        return merge(args[1], *today, args[3], args[4] == "take");
    return fault(usage);
}
