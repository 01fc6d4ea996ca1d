/*
 * Reads registry values as text and uses them to find and start the system-information tool.
 * GetKeyValue opens a key, reads one value into a 1024-byte buffer, drops a terminating 0, and
 * turns a string into local 8-bit text or a 32-bit number into decimal, closing the key on every
 * path. StartSysInfo tries the MSINFO "PATH" value first, then the Shared Tools Location folder,
 * and shows one plain box when neither gives a program that starts.
 */
#include "ui/platform/system_information.h"

#include <optional>

#include "ui/platform/message_boxes.h"
#include "ui/platform/program_launcher.h"
#include "ui/platform/registry.h"

namespace tovrenal::ui {
namespace {

// Every query asks for this many bytes; a longer value does not fit, so it reads as not_read.
constexpr std::uint32_t kBufferSize = 1024;

// "&h" and hex digits, as the default number formatting shows them: the
// decimal value. Digits too many for 64 bits keep their "&h" form.
QString format_hex(const QString& digits) {
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    return ok ? QString::number(value) : QStringLiteral("&h") + digits;
}

}  // namespace

KeyRead GetKeyValue(Registry& registry, std::uint32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                    QString& KeyVal) {
    const Registry::Handle key = registry.open(KeyRoot, KeyName, kKeyAllAccessButDelete);
    Registry::Value value;
    if (key == 0 || !registry.query(key, SubKeyRef, kBufferSize, value)) {
        KeyVal.clear();
        registry.close(key);
        return KeyRead::not_read;
    }

    // The smaller of the reported size and the bytes actually returned, so the trim below never
    // reads past the data.
    const std::uint32_t size = std::min<std::uint32_t>(value.size, static_cast<std::uint32_t>(value.data.size()));
    if (size == 0) {
        registry.close(key);
        return KeyRead::error;
    }
    // A value normally ends with a 0 that is not part of it; one stored
    // without keeps its last character.
    const QByteArray trimmed = value.data.left(value.data.at(size - 1) == '\0' ? size - 1 : size);

    if (value.type == kRegString) {
        KeyVal = QString::fromLocal8Bit(trimmed);
    } else if (value.type == kRegDword) {
        QString digits;
        // Bytes go last to first, each as upper-case hex without zero padding: bytes 0A 01 give
        // "1A", shown as 26.
        for (auto i = trimmed.size(); i-- > 0;)
            digits += QString::number(static_cast<unsigned char>(trimmed.at(i)), 16).toUpper();
        KeyVal = format_hex(digits);
    }
    registry.close(key);
    return KeyRead::read;
}

bool StartSysInfo(Registry& registry, ProgramLauncher& launcher, MessageBoxes& boxes, QWidget* parent) {
    const auto find_program = [&]() -> std::optional<QString> {
        QString path;
        const KeyRead first = GetKeyValue(registry, kHkeyLocalMachine,
                                          QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                          QStringLiteral("PATH"), path);
        // A value that exists but is empty ends the search; the second key is not tried.
        if (first == KeyRead::error) return std::nullopt;
        if (first == KeyRead::read) return path;  // the program file itself, run without a file test

        const KeyRead second = GetKeyValue(registry, kHkeyLocalMachine,
                                           QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                           QStringLiteral("MSINFO"), path);
        if (second != KeyRead::read) return std::nullopt;
        const QString program = path + QStringLiteral("/MSINFO32.EXE");
        if (!launcher.file_exists(program)) return std::nullopt;
        return program;
    };

    const auto program = find_program();
    // An empty path, a program not found and a failed start all end in the same box.
    if (program && !program->isEmpty() && launcher.start(*program, {})) return true;
    boxes.plain(parent, QStringLiteral("Tovrenal"), QStringLiteral("此时系统信息无效"));
    return false;
}

}  // namespace tovrenal::ui
