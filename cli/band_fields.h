#pragma once
// The five band fields of one grid row as the tool's CSV line writes them
// (",-2sd,-1sd,mean,+1sd,+2sd", a blank band an empty field), remembered by
// the bands' values. A class of children meets the same few hundred table
// rows again and again; finding a row's text costs a fraction of writing
// its five numbers.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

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
    // The table starts small and grows fourfold each time it has missed
    // half as often as it has slots, up to 8192 slots (512 KiB), where the
    // built-in set's thousand rows seldom meet in a slot (at 2048 a quarter
    // did, and pushed each other out). A class of thirty stays in 512
    // slots: at full size from the start, the pages its few rows touched
    // cost it more than its children. Growing drops what was remembered;
    // it is all written again as it is met.
    static constexpr std::size_t kFirstSlotBits = 9;
    static constexpr std::size_t kLastSlotBits = 13;

    // Zeroed memory from the system, touched only where used. A zero slot
    // is empty: a key in use has bit 5 of `present` set.
    struct Release {
        void operator()(Slot* slots) const { std::free(slots); }
    };
    void make_slots(std::size_t bits);

    std::unique_ptr<Slot[], Release> slots_;
    std::size_t slot_bits_ = 0;
    std::size_t misses_ = 0;
};

}  // namespace tovrenal::cli
