#pragma once
// The five band fields of one grid row as the tool's CSV line writes them
// (",-2sd,-1sd,mean,+1sd,+2sd", a blank band an empty field), remembered by
// the bands' values. A class of children meets the same few hundred table
// rows again and again; finding a row's text costs a fraction of writing
// its five numbers.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/number_text.h"
#include "core/numeric_types.h"

namespace tovrenal::cli {

class BandFields {
public:
    using Bands = std::array<std::optional<Single>, 5>;

    // The most a call writes at `at`: five separators and five numbers at
    // their longest (a remembered row's fixed-size copy is less).
    static constexpr std::size_t kRoom = 5 * (1 + kNumberTextRoom);

    BandFields();

    // Writes the five fields at `at` (which has kRoom bytes) and returns
    // their end. The text is always what writing the numbers gives: a
    // remembered row is used only when all five values match it bit for bit.
    char* put(char* at, const Bands& bands);

private:
    struct Key {
        std::array<std::uint32_t, 5> bits{};
        std::uint32_t present = 0;  // one bit a band; 1 << 5 marks a slot in use
        // Compared word by word without a branch or a call (the defaulted
        // comparison calls memcmp, which costs more than the lookup).
        friend bool operator==(const Key& a, const Key& b) {
            std::uint32_t differ = a.present ^ b.present;
            for (std::size_t i = 0; i < a.bits.size(); ++i) differ |= a.bits[i] ^ b.bits[i];
            return differ == 0;
        }
    };
    // 64 bytes a slot: key, size and the text of nearly every real row.
    struct Slot {
        Key key;
        std::uint8_t size = 0;
        std::array<char, 39> text{};
    };
    // 8192 slots, 512 KiB: the built-in set's thousand rows seldom meet in a
    // slot (at 2048 a quarter did, and pushed each other out).
    static constexpr std::size_t kSlotBits = 13;

    std::vector<Slot> slots_;
};

}  // namespace tovrenal::cli
