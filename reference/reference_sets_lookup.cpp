/*
 * Looks up sets in the registry that reference_sets() returns: by place, by command-line key, and
 * an LMS table by manifest id across every plan of a set.
 */
#include "reference/reference_sets.h"

namespace tovrenal {

const ReferenceSetInfo& reference_set_info(ReferenceSet set) {
    const auto sets = reference_sets();
    // An index past the registry falls back to the first set, the built-in one.
    return set.index < sets.size() ? sets[set.index] : sets.front();
}

std::optional<ReferenceSet> reference_set_named(std::string_view key) {
    const auto sets = reference_sets();
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (sets[i].key == key) return ReferenceSet{static_cast<std::uint8_t>(i)};
    return std::nullopt;
}

const LmsTable* lms_table(ReferenceSet set, std::string_view id, bool boys) {
    const ReferenceSetInfo& info = reference_set_info(set);
    for (const MeasurePlan* plan : info.plans())
        for (const TableLookup& step : plan->steps)
            if (step.boys != nullptr && step.table(boys).id == id) return &step.table(boys);
    return nullptr;
}

}  // namespace tovrenal
