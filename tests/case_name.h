#pragma once
// Names for the cases of a parameterised test, so the test list reads
// "Cases/LeadingNumber.ReadsTheLeadingDecimal/3_12_5abc" rather than a dump
// of bytes, and `ctest -R` can pick one. The name is the case's index (names
// stay unique) and its printed form (a PrintTo beside the case struct), cut
// to the letters, digits and underscores a test name may hold.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tovrenal::testing_support {

inline std::string case_name(std::size_t index, std::string_view what) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (const char c : what) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u)) {
            if (gap) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
        if (name.size() > 60) break;
    }
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return case_name(info.index, ::testing::PrintToString(info.param));
    }
};

}  // namespace tovrenal::testing_support
