#pragma once
// Finding and starting the system-information tool through the registry,
// for the about box's button.

#include <QString>
#include <cstdint>

class QWidget;

namespace tovrenal::ui {

class MessageBoxes;
class ProgramLauncher;
class Registry;

enum class KeyRead {
    read,      // the value was read; KeyVal holds it (or kept its text, for an unknown type)
    not_read,  // no such key or value; KeyVal is empty
    error,     // the value could not be trimmed (size 0)
};

// Reads one registry value as text. A string value loses its terminating
// 0; a 32-bit number becomes the decimal of its bytes read as hex from the
// last to the first; any other type leaves KeyVal as it was. The key is
// always closed again, on every path.
KeyRead GetKeyValue(Registry& registry, std::uint32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                    QString& KeyVal);

// Starts the tool named by the registry: the program itself under
// "...\Shared Tools\MSINFO" value "PATH", or MSINFO32.EXE in the folder under
// "...\Shared Tools Location" value "MSINFO". Any failure shows
// "此时系统信息无效" in a plain box titled "Tovrenal". True when the tool started.
bool StartSysInfo(Registry& registry, ProgramLauncher& launcher, MessageBoxes& boxes, QWidget* parent);

}  // namespace tovrenal::ui
