#pragma once
// A read-only settings registry, keyed like the Windows registry: a root,
// a key path with "\" separators, and named values with a type. This
// platform has no such registry, so the program carries its own small
// stand-in that answers the few values the about box asks for.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tovrenal::ui {

inline constexpr std::uint32_t kHkeyLocalMachine = 0x80000002U;

// Value types as the registry reports them.
inline constexpr std::uint32_t kRegString = 1;  // text, normally ending in a 0 byte
inline constexpr std::uint32_t kRegDword = 4;   // 32-bit number, four bytes little-endian

// Access rights the about box opens keys with (query, set, create sub-key,
// enumerate, notify, create link, read control).
inline constexpr std::uint32_t kKeyAllAccessButDelete = 0x2003FU;

class Registry {
public:
    using Handle = std::uint32_t;  // 0 means no key

    virtual ~Registry() = default;

    // Opens `key_path` below `root`; 0 on failure.
    virtual Handle open(std::uint32_t root, const QString& key_path, std::uint32_t access) = 0;

    struct Value {
        std::uint32_t type = 0;
        QByteArray data;  // at most the buffer size asked for
        std::uint32_t size = 0;  // bytes the value occupies in the buffer
    };
    // Reads a value into a buffer of `buffer_size` bytes; false when the
    // value does not exist or does not fit.
    virtual bool query(Handle key, const QString& value_name, std::uint32_t buffer_size, Value& out) = 0;

    // Closes a key; closing 0 does nothing.
    virtual void close(Handle key) = 0;
};

}  // namespace tovrenal::ui
