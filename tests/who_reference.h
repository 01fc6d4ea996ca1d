#pragma once
// The WHO set as the tests name it: found in the reference registry by its
// key, as the command line and the settings find it.
#include <cstdlib>

#include "reference/reference_sets.h"

namespace tovrenal {

inline ReferenceSet who_set() {
    const auto set = reference_set_named("who");
    if (!set) std::abort();  // the registry lost a set the program ships
    return *set;
}

}  // namespace tovrenal
