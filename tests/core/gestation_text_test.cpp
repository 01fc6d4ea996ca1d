// A gestation read from what a class list holds and written as a clinic
// writes it: every form a nurse types reads as the weeks and days meant,
// anything that could mean something else is not read at all.
#include "assessment/gestation_text.h"

#include <gtest/gtest.h>

namespace tovrenal {
namespace {

TEST(GestationText, TheFormsANurseTypesReadAsMeant) {
    const struct {
        const char* typed;
        std::optional<Gestation> read;
    } cases[] = {
        {"31+6", Gestation{31, 6}},
        {" 31 + 6 ", Gestation{31, 6}},
        {"31周6天", Gestation{31, 6}},
        {"31周+6天", Gestation{31, 6}},
        {"31周 +6", Gestation{31, 6}},  // a blank between the week word and "+"
        {"31w +6d", Gestation{31, 6}},
        {"31周 + 6 天", Gestation{31, 6}},
        {"31周6", Gestation{31, 6}},
        {"31W6D", Gestation{31, 6}},
        {"31w+6d", Gestation{31, 6}},
        {"３１＋６", Gestation{31, 6}},
        {"31", Gestation{31, 0}},
        {"31周", Gestation{31, 0}},
        {"21+0", Gestation{21, 0}},  // read; the range is the caller's to check
        {"", std::nullopt},
        {"31.6", std::nullopt},
        {"31+", std::nullopt},
        {"31+7", std::nullopt},
        {"31 6", std::nullopt},
        {"+31", std::nullopt},
        {"-31", std::nullopt},
        {"31周6天多", std::nullopt},
        {"1000", std::nullopt},
        {"早产", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = read_gestation(c.typed);
        EXPECT_EQ(read.has_value(), c.read.has_value()) << c.typed;
        if (read && c.read) EXPECT_EQ(gestation_text(*read), gestation_text(*c.read)) << c.typed;
    }
    EXPECT_EQ(gestation_text({31, 6}), "31+6");
    EXPECT_EQ(gestation_text({40, 0}), "40+0");
}

}  // namespace
}  // namespace tovrenal
