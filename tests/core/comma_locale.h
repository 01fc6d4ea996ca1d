#pragma once
// Switches the C library to a locale whose decimal point is "," for the
// scope of one test, and back to "C" after it. Where no such locale is
// installed the test is skipped, visibly, rather than passing in "C".

#include <gtest/gtest.h>

#include <clocale>

namespace tovrenal::test_support {

class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    [[nodiscard]] bool active() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace tovrenal::test_support

// Opens a comma-decimal locale for the rest of the test, or skips it.
#define TOVRENAL_IN_COMMA_LOCALE()                                                            \
    const ::tovrenal::test_support::CommaLocale comma_locale_;                                     \
    if (!comma_locale_.active()) GTEST_SKIP() << "no comma-decimal locale installed (de_DE)"; \
    static_assert(true)
