// The shape of the tables: bounds, what a fill may touch, and the
// structure every filled table must have.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reference/reference_tables.h"

namespace tovrenal {
namespace {

// Bounds are years 0..8, months 0..12 and columns 0..6. Inside them an unstored cell reads as
// zero; outside them a read gives no value at all. That is why 8:12 and columns 0 and 6 give zeros
// below, while column -1 or 7 gives nullopt.
TEST(AgeReferenceTable, ReadsOutsideTheBoundsGiveNoReference) {
    AgeReferenceTable table;
    // One row covers a run from 1:2 to 1:4, so 1:3 is read from inside the run rather than from
    // its ends.
    const AgeRow row{{1, 2}, {1, 4}, {1, 2, 3, 4, 5}};
    table.store({&row, 1});
    EXPECT_EQ(table.row(1, 3), (BandValues{1, 2, 3, 4, 5}));
    EXPECT_EQ(table.row(8, 12), (BandValues{0, 0, 0, 0, 0}));
    EXPECT_EQ(table.cell(1, 3, 0), 0.0F);
    EXPECT_EQ(table.cell(1, 3, 6), 0.0F);
    // Each pair breaks exactly one bound, or both in the last pair. The same pair is also tried
    // through cell, which must check the age before the column.
    for (const auto& [years, months] : {std::pair{-1, 0}, {9, 0}, {0, -1}, {0, 13}, {-32768, 32767}}) {
        EXPECT_EQ(table.row(years, months), std::nullopt) << years << ':' << months;
        EXPECT_EQ(table.cell(years, months, 3), std::nullopt);
    }
    EXPECT_EQ(table.cell(1, 3, -1), std::nullopt);
    EXPECT_EQ(table.cell(1, 3, 7), std::nullopt);
}

// A run ending at 6:0 from 5:10 goes 5:10, 5:11, 6:0. The month after 11 rolls into the next year
// instead of landing on month 12.
TEST(AgeReferenceTable, ARunFillsEachOfItsMonthsAcrossTheYear) {
    AgeReferenceTable table;
    const AgeRow run{{5, 10}, {6, 0}, {58.3F, 60.8F, 63.3F, 65.9F, 68.3F}};
    table.store({&run, 1});
    for (const auto& [years, months] : {std::pair{5, 10}, {5, 11}, {6, 0}})
        EXPECT_EQ(table.row(years, months), run.values) << years << ':' << months;
    // These are the ages just before the run's first month and just after its last, so the run
    // must not spill over either end.
    EXPECT_EQ(table.row(5, 9), (BandValues{}));
    EXPECT_EQ(table.row(5, 12), (BandValues{}));  // months 12 is never a filled cell
    EXPECT_EQ(table.row(6, 1), (BandValues{}));
}

// The tables are bounded before any fill. The boys' keys end at 1451 and the girls' at 1371, so
// 1375 exists only for boys. Column 7 lies outside the table at any key.
TEST(HeightReferenceTable, BoundsDifferBySex) {
    ReferenceTables tables;
    EXPECT_TRUE(tables.boyhw_table.row(1451).has_value());
    EXPECT_FALSE(tables.boyhw_table.row(1452).has_value());
    EXPECT_TRUE(tables.girlhw_table.row(1371).has_value());
    EXPECT_FALSE(tables.girlhw_table.row(1372).has_value());
    EXPECT_FALSE(tables.girlhw_table.row(1375).has_value());
    EXPECT_FALSE(tables.boyhw_table.row(-5).has_value());
    EXPECT_EQ(tables.boyhw_table.cell(550, 7), std::nullopt);
}

// The tables are filled once for the whole suite and shared read-only by its tests, so no test may
// change them.
class FilledTables : public testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = std::make_unique<ReferenceTables>();
        fill_all_tables(*tables_);
    }
    static std::unique_ptr<ReferenceTables> tables_;
};
std::unique_ptr<ReferenceTables> FilledTables::tables_;

// Filled cells are years 0..6 with months 0..11, plus 7:0. That is 85 rows, and at five band
// columns each that makes the 425 nonzero cells counted. Every filled row must also rise strictly
// from -2 s.d. to +2 s.d.
TEST_F(FilledTables, EveryAgeTableFillsExactlyItsAgeCells) {
    const std::pair<const char*, const AgeReferenceTable*> age_tables[] = {
        {"bweight", &tables_->bweight_table}, {"bheight", &tables_->bheight_table}, {"bseat", &tables_->bseat_table},
        {"bhead", &tables_->bhead_table},     {"bchest", &tables_->bchest_table},   {"gweight", &tables_->gweight_table},
        {"gheight", &tables_->gheight_table}, {"gseat", &tables_->gseat_table},     {"ghead", &tables_->ghead_table},
        {"gchest", &tables_->gchest_table}};
    for (const auto& [name, table] : age_tables) {
        SCOPED_TRACE(name);
        int nonzero = 0;
        for (int y = 0; y <= 8; ++y)
            for (int m = 0; m <= 12; ++m) {
                const bool filled = (y <= 6 && m <= 11) || (y == 7 && m == 0);
                for (int c = 0; c <= 6; ++c) {
                    // The dereference relies on every y, m and c in these loops being inside the
                    // bounds shown by the first test.
                    const float value = *table->cell(y, m, c);
                    if (value != 0) ++nonzero;
                    if (!filled || c == 0 || c == 6) {
                        EXPECT_EQ(value, 0.0F) << y << ':' << m << " col " << c;
                    }
                }
                if (filled) {
                    const BandValues row = *table->row(y, m);
                    for (int c = 1; c < 5; ++c) EXPECT_LT(row[c - 1], row[c]) << y << ':' << m << " col " << c;
                }
            }
        EXPECT_EQ(nonzero, 425);
    }
    // No two of the ten tables may be equal. This catches a fill that writes one table's data into
    // another.
    for (std::size_t i = 0; i < std::size(age_tables); ++i)
        for (std::size_t j = i + 1; j < std::size(age_tables); ++j)
            EXPECT_FALSE(*age_tables[i].second == *age_tables[j].second) << age_tables[i].first << age_tables[j].first;
}

// Keys step by 5 from 550. Boys fill through 1450, giving (1450-550)/5+1 = 181 rows, and 181×5 =
// 905 cells. Girls fill through 1370, giving 165 rows and 825 cells.
TEST_F(FilledTables, WeightForHeightFillsEveryHalfCentimetreRowAndNothingElse) {
    const struct {
        const char* name;
        const HeightReferenceTable* table;
        int last_filled_key;
        int nonzero;
    } height_tables[] = {{"boyhw", &tables_->boyhw_table, 1450, 905}, {"girlhw", &tables_->girlhw_table, 1370, 825}};
    for (const auto& t : height_tables) {
        SCOPED_TRACE(t.name);
        int nonzero = 0;
        // The loop runs to the table's own last key, 1451 for boys, so keys that are not multiples
        // of 5 must read as zero.
        for (int key = 0; key <= t.table->last_key(); ++key) {
            const bool filled = key >= 550 && key <= t.last_filled_key && key % 5 == 0;
            for (int c = 0; c <= 6; ++c) {
                const float value = *t.table->cell(key, c);
                if (value != 0) ++nonzero;
                if (!filled || c == 0 || c == 6) {
                    EXPECT_EQ(value, 0.0F) << key << " col " << c;
                }
            }
            if (filled) {
                const BandValues row = *t.table->row(key);
                for (int c = 1; c < 5; ++c) EXPECT_LT(row[c - 1], row[c]) << key << " col " << c;
            }
        }
        EXPECT_EQ(nonzero, t.nonzero);
    }
}

// A second fill must overwrite with the same values rather than add to them. The result is
// compared with the suite's tables, which were filled once.
TEST_F(FilledTables, FillingTwiceEqualsFillingOnce) {
    ReferenceTables twice;
    fill_all_tables(twice);
    fill_all_tables(twice);
    EXPECT_TRUE(twice == *tables_);
}

}  // namespace
}  // namespace tovrenal
