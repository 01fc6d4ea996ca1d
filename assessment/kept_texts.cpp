#include "assessment/kept_texts.h"

#include <charconv>

namespace tovrenal {

bool kept_texts_stand(const ReferenceSetInfo& set, const KeptTexts& kept, const ChildRecord& child,
                      const CivilDate& on) {
    if (kept.set_key != set.key || set.printed()) return false;
    ChildRecord lived = child;
    const bool reckoned = reckon_age(lived, on) == AgeOutcome::reckoned;
    // Texts kept without an age are kept as they are: an age the grid could
    // not show is none to compare.
    if (kept.age_years && kept.age_months &&
        (!reckoned || *kept.age_years != lived.age_years || *kept.age_months != lived.age_months))
        return false;
    // The built-in tables grade by whole years and months, which the kept
    // age shows; every other set by the day, which it does not.
    return set.built_in || !reckoned || long{lived.age_years} * 12 + long{lived.age_months} >= 24;
}

std::optional<int> kept_age_number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace tovrenal
