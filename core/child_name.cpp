/*
 * Checks and strips the control bytes a name may not hold, one byte at a time:
 * has_control_character refuses a name, without_control_characters cleans a pasted one.
 */
#include "core/child_name.h"

#include <algorithm>
#include <iterator>

namespace tovrenal {
namespace {

bool is_control(char c) {
    const auto b = static_cast<unsigned char>(c);
    // DEL (0x7F) counts as well as every byte below a blank.
    return b < 0x20 || b == 0x7F;
}

}  // namespace

bool has_control_character(std::string_view text) { return std::any_of(text.begin(), text.end(), is_control); }

std::string without_control_characters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return !is_control(c); });
    return kept;
}

}  // namespace tovrenal
