#pragma once
// The records file's tables, as SQL: the first version, and each step up to
// the version this program writes. A new file is made by running them all
// in order, so its schema reads exactly as that of a file brought up from
// version 1 (the page writes its records files with the same text). Plain
// text, no SQLite here: the page's build includes it too.

namespace tovrenal::records {

inline constexpr const char* kSchemaV1 = R"(
CREATE TABLE children (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    sex TEXT NOT NULL,
    birth_year REAL NOT NULL,
    birth_month REAL NOT NULL,
    birth_day REAL NOT NULL,
    UNIQUE (name, sex, birth_year, birth_month, birth_day)
);
CREATE TABLE visits (
    id INTEGER PRIMARY KEY,
    child_id INTEGER NOT NULL REFERENCES children(id) ON DELETE CASCADE,
    visit_date TEXT NOT NULL,
    weight_kg REAL NOT NULL,
    height_cm REAL NOT NULL,
    sitting_height_cm REAL NOT NULL,
    head_cm REAL NOT NULL,
    chest_cm REAL NOT NULL,
    UNIQUE (child_id, visit_date)
);
PRAGMA user_version = 1;
)";

// Version 2: what the window showed, and when the visit was saved.
inline constexpr const char* kUpgradeToV2 = R"(
ALTER TABLE visits ADD COLUMN age_years TEXT NOT NULL DEFAULT '';
ALTER TABLE visits ADD COLUMN age_months TEXT NOT NULL DEFAULT '';
ALTER TABLE visits ADD COLUMN shown TEXT NOT NULL DEFAULT '';
ALTER TABLE visits ADD COLUMN saved_at TEXT NOT NULL DEFAULT '';
PRAGMA user_version = 2;
)";

// Version 3: which reference set graded what the window showed.
inline constexpr const char* kUpgradeToV3 = R"(
ALTER TABLE visits ADD COLUMN reference TEXT NOT NULL DEFAULT '1995';
PRAGMA user_version = 3;
)";

// Version 4: the child's optional details; NULL is unknown (a gestation
// unknown is read as born at term). Gestation is kept in whole days.
inline constexpr const char* kUpgradeToV4 = R"(
ALTER TABLE children ADD COLUMN gestation_days INTEGER;
ALTER TABLE children ADD COLUMN father_cm REAL;
ALTER TABLE children ADD COLUMN mother_cm REAL;
PRAGMA user_version = 4;
)";

}  // namespace tovrenal::records
