#pragma once
// What the records tests share: the schema of a version-1 records file, as
// the first program that saved visits wrote it, and SQLite's own check of a
// file.

#include <sqlite3.h>

#include <string>

namespace tovrenal::testing_support {

// Tables and version only; a test adds its own rows and PRAGMA user_version = 1.
inline constexpr const char* kVersionOneSchema = R"(
    CREATE TABLE children (id INTEGER PRIMARY KEY, name TEXT NOT NULL, sex TEXT NOT NULL,
        birth_year REAL NOT NULL, birth_month REAL NOT NULL, birth_day REAL NOT NULL,
        UNIQUE (name, sex, birth_year, birth_month, birth_day));
    CREATE TABLE visits (id INTEGER PRIMARY KEY,
        child_id INTEGER NOT NULL REFERENCES children(id) ON DELETE CASCADE, visit_date TEXT NOT NULL,
        weight_kg REAL NOT NULL, height_cm REAL NOT NULL, sitting_height_cm REAL NOT NULL,
        head_cm REAL NOT NULL, chest_cm REAL NOT NULL, UNIQUE (child_id, visit_date));
)";

// "ok" for a sound file, SQLite's findings otherwise.
inline std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

}  // namespace tovrenal::testing_support
