/*
 * Counts and saves a class's visits through RecordsStore. same_day_visits counts beforehand the
 * visits that clash with one already saved on that day, so the caller can ask once. save_visits
 * then writes the children, their details and their visits inside one BEGIN IMMEDIATE transaction.
 * On the first failure it rolls everything back and zeroes the counts.
 */
#include "records/many_visits.h"

#include <sqlite3.h>

namespace tovrenal::records {

// A child not yet saved is skipped, since it has no visit to clash with. Any store error returns 0
// with `status` set.
int same_day_visits(RecordsStore& store, const std::vector<ChildVisit>& visits, Status& status) {
    status = {};
    int same = 0;
    for (const ChildVisit& v : visits) {
        const auto id = store.find_child(v.child, status);
        if (!status) return 0;
        if (!id) continue;
        int code = SQLITE_OK;
        if (store.visit_on(*id, v.visit.date, code)) ++same;
        if (code != SQLITE_OK) {
            status = store.failure(code, "读取");
            return 0;
        }
    }
    return same;
}

bool save_visits(RecordsStore& store, const std::vector<ChildVisit>& visits, bool replace_same_day, ManySaved& saved,
                 Status& status) {
    status = {};
    saved = {};
    sqlite3* db = store.database();
    // IMMEDIATE takes the write lock at once, so a competing writer fails here rather than partway
    // through the class.
    if (const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        status = store.failure(code, "保存");
        return false;
    }
    // Rolls back, sets `status` and clears `saved`, so the counts never describe a part-save. It
    // returns false so every failure path can return it directly.
    const auto undo = [&](const Status& why) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        status = why;
        saved = {};
        return false;
    };
    const auto rollback = [&](int code) { return undo(store.failure(code, "保存")); };
    for (const ChildVisit& v : visits) {
        std::int64_t id = 0;
        bool added = false;
        if (const int code = store.add_child(v.child, id, added); code != SQLITE_OK) return rollback(code);
        if (added) ++saved.children_added;
        if (!v.details.empty()) {
            Status read;
            const ChildDetails kept = added ? ChildDetails{} : store.details(id, read);
            if (!read) return undo(read);
            // Each field given overrides the kept one. For example, kept father 170 plus given
            // mother 160 gives father 170 and mother 160. The details are written, and counted,
            // only when something changed.
            ChildDetails given = kept;
            if (v.details.gestation) given.gestation = v.details.gestation;
            if (v.details.father_cm) given.father_cm = v.details.father_cm;
            if (v.details.mother_cm) given.mother_cm = v.details.mother_cm;
            if (given != kept) {
                if (Status put; !store.save_details(id, given, put)) return undo(put);
                ++saved.details_saved;
            }
        }
        int code = SQLITE_OK;
        const bool exists = store.visit_on(id, v.visit.date, code).has_value();
        if (code != SQLITE_OK) return rollback(code);
        if (exists && !replace_same_day) {
            ++saved.visits_kept;
            continue;
        }
        // The count is raised before put_visit; a failed put clears it through the rollback
        // anyway.
        ++(exists ? saved.visits_replaced : saved.visits_added);
        if (const int put = store.put_visit(id, v.visit); put != SQLITE_OK) return rollback(put);
    }
    if (const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK) return rollback(code);
    return true;
}

}  // namespace tovrenal::records
