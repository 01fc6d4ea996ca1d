#pragma once
// Writing an Excel workbook (.xlsx) through libxlsxwriter: sheets of rows,
// each cell a text or a number, with a fill, a font colour and bold where
// asked. Texts are always written as texts, so a name starting with "="
// is never a formula. Rows are written in order and not held in memory:
// the tool can write a million children.
//
// The library writes to a file of its own in a private temporary folder;
// the finished workbook's bytes are then handed on (to stdout, or to an
// atomic replace of the chosen file), and the folder is removed.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/grading.h"

namespace tovrenal::roster {

struct WorkbookCell {
    std::string text;
    std::optional<double> number;  // written as a number when set
    int decimals = -1;             // the number's shown decimals; -1 as general
    std::optional<Rgb> fill;
    std::optional<Rgb> colour;
    bool bold = false;
};

class WorkbookWriter {
public:
    // A new workbook in a private temporary folder; null with `error` set
    // when none can be made.
    static std::unique_ptr<WorkbookWriter> create(std::string& error);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the next sheet: its name, the widths of its columns (in
    // characters) and how many top rows stay in view when scrolling.
    bool add_sheet(std::string_view name, const std::vector<double>& widths, std::size_t frozen_rows);
    // The next row of the current sheet. False past Excel's last row
    // (1,048,576) or when the library fails; `error()` says why.
    bool add_row(const std::vector<WorkbookCell>& cells);

    // Closes the workbook and hands its bytes to `write` in pieces. False
    // with `error()` set when it cannot be finished.
    bool finish(const std::function<bool(std::string_view)>& write);
    // The whole workbook as bytes (for a file written in one atomic step).
    std::optional<std::string> finish_to_bytes();

    [[nodiscard]] const std::string& error() const { return error_; }

    // Excel's longest text in a cell, in bytes of UTF-8: a longer text is
    // cut at a character boundary and ends with "…".
    static constexpr std::size_t kLongestText = 32767;

private:
    struct Parts;
    explicit WorkbookWriter(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    std::string error_;
};

}  // namespace tovrenal::roster
