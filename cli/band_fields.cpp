#include "cli/band_fields.h"

#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/number_text.h"

namespace tovrenal::cli {

static_assert(sizeof(std::uint32_t) == sizeof(Single));

BandFields::BandFields() { make_slots(kFirstSlotBits); }

void BandFields::make_slots(std::size_t bits) {
    static_assert(std::is_trivially_copyable_v<Slot> && std::is_aggregate_v<Slot>,
                  "slots are made by calloc: an implicit-lifetime type, all zeros an empty slot");
    slots_.reset(static_cast<Slot*>(std::calloc(std::size_t{1} << bits, sizeof(Slot))));
    if (!slots_) throw std::bad_alloc();
    slot_bits_ = bits;
    misses_ = 0;
}

char* BandFields::put(char* at, const Bands& bands) {
    Key key;
    key.present = 1U << 5;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (!bands[i]) continue;
        key.bits[i] = std::bit_cast<std::uint32_t>(*bands[i]);
        key.present |= 1U << i;
    }
    std::uint32_t hash = key.present;
    for (const std::uint32_t bits : key.bits) hash = (hash ^ bits) * 0x9E3779B1U;
    Slot& slot = slots_[hash >> (32 - slot_bits_)];
    if (slot.key == key) {
        // The whole text room is copied, a fixed size: cheaper than a copy
        // of the size the text has, and the caller's room holds it.
        std::memcpy(at, slot.text.data(), slot.text.size());
        return at + slot.size;
    }

    char* const begin = at;
    for (const std::optional<Single>& band : bands) {
        *at++ = ',';
        if (band) at = put_number_text(at, *band, false);
    }
    const auto size = static_cast<std::size_t>(at - begin);
    if (slot_bits_ < kLastSlotBits && ++misses_ > (std::size_t{1} << slot_bits_) / 2) {
        make_slots(slot_bits_ + 2);
    } else if (size <= slot.text.size()) {  // a row of long exponent forms is written each time
        slot.key = key;
        slot.size = static_cast<std::uint8_t>(size);
        std::memcpy(slot.text.data(), begin, size);
    }
    return at;
}

}  // namespace tovrenal::cli
