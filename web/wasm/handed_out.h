#pragma once
// What every entry point of the page's modules shares: an answer handed out
// as a UTF-8 text the caller owns and gives back to tv_free, and a date the
// caller gives as YYYY-MM-DD.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/iso_date.h"

namespace tovrenal::web {

// A copy of `text` in memory of the module's own heap; null when there is
// no room, which the glue reads as an empty answer.
inline char* handed_out(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The day `iso` names; the first of January 1970 when it is none, which only
// an empty measurement date would ever read.
inline CivilDate date_or_epoch(const char* iso) {
    return parse_iso_date(iso != nullptr ? std::string_view(iso) : std::string_view()).value_or(CivilDate{});
}

}  // namespace tovrenal::web
