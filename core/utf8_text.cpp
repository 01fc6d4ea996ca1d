/*
 * Checks bytes for well-formed UTF-8 in one pass: each lead byte fixes the sequence length, its
 * continuation bytes are checked, then ranges giving overlong, surrogate or too-large code points
 * are refused.
 */
#include "core/utf8_text.h"

namespace tovrenal {

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (length == 2 && c < 0xC2) return false;
        const auto c1 = static_cast<unsigned char>(length > 1 ? s[i + 1] : 0);
        // After E0 the next byte must be A0 or more; after ED it must stay below A0.
        if (length == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return false;
        if (length == 4 && ((c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90))) return false;
        i += length;
    }
    return true;
}

}  // namespace tovrenal
