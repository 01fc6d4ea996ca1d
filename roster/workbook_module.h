#pragma once
// The workbook code as a module of its own, loaded when a workbook is first
// opened or written. Reading and writing .xlsx needs libzip, pugixml and
// libxlsxwriter, and under them libcrypto: tens of thousands of relocations
// and megabytes that every start of the program would pay for a window that
// most starts never open. The command-line tool links the same code in.
//
// The module is looked for in the program's module folders (see
// core/module_folders.h). One is loaded per program run, held by the object
// that holds the program's state.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/class_roll.h"
#include "roster/class_summary.h"

namespace tovrenal::roster {

// What the module offers. `version` guards against a module of another
// build: a mismatch is refused, not called.
struct WorkbookCodec {
    int version = 0;
    SheetReader read_first_sheet = nullptr;
    std::optional<std::string> (*class_workbook)(const ClassRoll&, const ClassSummary&, std::string& error) = nullptr;
};
inline constexpr int kWorkbookCodecVersion = 1;
// The module's file, and the one function it exports, returning its codec.
inline constexpr const char* kWorkbookModuleFile = "libtovrenal_workbook.so";
inline constexpr const char* kWorkbookCodecSymbol = "tovrenal_workbook_codec";

class WorkbookModule {
public:
    // The first folder of `folders` holding a module that loads and answers
    // with this build's version; null with `error` (one Chinese sentence)
    // when none does.
    static std::unique_ptr<WorkbookModule> load(const std::vector<std::string>& folders, std::string& error);
    WorkbookModule(const WorkbookModule&) = delete;
    WorkbookModule& operator=(const WorkbookModule&) = delete;

    [[nodiscard]] const WorkbookCodec& codec() const { return *codec_; }

private:
    explicit WorkbookModule(const WorkbookCodec* codec) : codec_(codec) {}
    const WorkbookCodec* codec_;  // the module stays loaded for the run
};

}  // namespace tovrenal::roster
