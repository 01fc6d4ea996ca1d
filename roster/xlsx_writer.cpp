/*
 * Writes an .xlsx workbook through libxlsxwriter into a file inside a fresh temporary folder, then
 * passes that file's bytes to the caller. create makes the folder and a constant-memory workbook.
 * add_sheet starts a sheet and resets the row counter. add_row writes one row of cells, making at
 * most one format for each distinct style and reusing it after that. finish closes the workbook
 * and reads the file back in 64 KiB pieces. Parts holds every library handle and removes the file
 * and the folder when the writer is destroyed, whether finish ran or not.
 */
#include "roster/xlsx_writer.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <unistd.h>

#include "core/system_error_text.h"

namespace tovrenal::roster {
namespace {

// The library's row count; row indices run from 0 to one below it, so next_row reaching this value
// means the sheet is full.
constexpr long kLastRow = LXW_ROW_MAX;

// Packs the channels as 0xRRGGBB, the form the library's colour setters take: red 255, green 128,
// blue 0 gives 0xFF8000.
std::uint32_t rgb(const Rgb& c) {
    return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// A text no longer than Excel takes, cut where a character starts.
std::string_view fitted(std::string_view text, std::string& scratch) {
    // A text within the limit comes back as the caller's own view, and scratch is left untouched.
    if (text.size() <= WorkbookWriter::kLongestText) return text;
    // Three bytes are kept free for "…", which is three bytes of UTF-8, so the result is never
    // longer than kLongestText. The loop steps back over continuation bytes (10xxxxxx) so the cut
    // falls on a lead byte and a character is dropped whole rather than split.
    std::size_t cut = WorkbookWriter::kLongestText - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The returned view points into scratch, so it is only good while scratch lives; add_row
    // copies it at once.
    scratch.assign(text.substr(0, cut));
    scratch += "…";
    return scratch;
}

}  // namespace

// Library handles, the paths to clean up, the index of the next row of the current sheet, and one
// format for each distinct cell style.
struct WorkbookWriter::Parts {
    std::string folder;
    std::string path;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    long next_row = 0;
    using Key = std::tuple<std::uint32_t, std::uint32_t, bool, int, bool, bool>;
    // The key carries whether fill and colour are set, so an absent colour and black (both packed
    // as 0) get different formats.
    std::map<Key, lxw_format*> formats;

    // If finish never ran, closing here writes the file only so that it can be deleted. rmdir
    // succeeds only on an empty folder.
    ~Parts() {
        if (book != nullptr) {
            // Closing writes the file; it is removed with the folder below.
            workbook_close(book);
        }
        // Errors are ignored here; when workbook_new_opt failed in create there is no file, and
        // unlink simply fails.
        if (!path.empty()) ::unlink(path.c_str());
        if (!folder.empty()) ::rmdir(folder.c_str());
    }

    // Returns null for an unstyled cell so the library uses its default style; any other style is
    // built once and then reused for every cell that asks for the same key.
    lxw_format* format_of(const WorkbookCell& cell) {
        const Key key{cell.fill ? rgb(*cell.fill) : 0, cell.colour ? rgb(*cell.colour) : 0, cell.bold, cell.decimals,
                      cell.fill.has_value(), cell.colour.has_value()};
        if (!cell.fill && !cell.colour && !cell.bold && cell.decimals < 0) return nullptr;
        if (const auto found = formats.find(key); found != formats.end()) return found->second;
        lxw_format* format = workbook_add_format(book);
        if (cell.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, rgb(*cell.fill));
        }
        if (cell.colour) format_set_font_color(format, rgb(*cell.colour));
        if (cell.bold) format_set_bold(format);
        if (cell.decimals >= 0) {
            // decimals 2 gives the pattern "0.00"; decimals 0 gives "0".
            const std::string pattern = cell.decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(cell.decimals), '0');
            format_set_num_format(format, pattern.c_str());
        }
        formats.emplace(key, format);
        return format;
    }
};

WorkbookWriter::WorkbookWriter(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
// Defaulted here, where Parts is complete, so the unique_ptr can destroy it.
WorkbookWriter::~WorkbookWriter() = default;

std::unique_ptr<WorkbookWriter> WorkbookWriter::create(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place and creates the folder, so the string must be
    // writable; its data() is writable.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tovrenal-xlsx-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "无法建立写工作簿用的临时文件夹：" + system_error_text(errno);
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    parts->folder = pattern;
    parts->path = pattern + "/book.xlsx";
    // In constant-memory mode the library writes each row out as it goes, keeping its temporary
    // files in the private folder, so rows must come in order. Zip64 allows parts larger than 4
    // GB. tmpdir points into parts->folder, which lives as long as Parts.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = parts->folder.data();
    options.use_zip64 = LXW_TRUE;
    parts->book = workbook_new_opt(parts->path.c_str(), &options);
    // Returning here destroys Parts, which removes the still empty folder.
    if (parts->book == nullptr) {
        error = "无法建立工作簿";
        return nullptr;
    }
    return std::unique_ptr<WorkbookWriter>(new WorkbookWriter(std::move(parts)));
}

bool WorkbookWriter::add_sheet(std::string_view name, const std::vector<double>& widths, std::size_t frozen_rows) {
    Parts& p = *parts_;
    const std::string sheet_name(name);
    p.sheet = workbook_add_worksheet(p.book, sheet_name.c_str());
    if (p.sheet == nullptr) {
        error_ = "无法在工作簿中加入工作表“" + sheet_name + "”";
        return false;
    }
    // Each sheet counts its rows from 0 again.
    p.next_row = 0;
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(p.sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
    if (frozen_rows > 0) worksheet_freeze_panes(p.sheet, static_cast<lxw_row_t>(frozen_rows), 0);
    return true;
}

bool WorkbookWriter::add_row(const std::vector<WorkbookCell>& cells) {
    Parts& p = *parts_;
    if (p.sheet == nullptr) {
        error_ = "工作簿还没有工作表";
        return false;
    }
    if (p.next_row >= kLastRow) {
        error_ = "Excel 工作表最多 1048576 行，写不下更多";
        return false;
    }
    // The index is taken and the counter advanced before any cell is written, so a row that fails
    // still uses up its index.
    const auto row = static_cast<lxw_row_t>(p.next_row++);
    std::string scratch;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const WorkbookCell& cell = cells[c];
        lxw_format* format = p.format_of(cell);
        const auto col = static_cast<lxw_col_t>(c);
        lxw_error result = LXW_NO_ERROR;
        // A number wins over text. An empty cell with no style is not written at all, and a blank
        // is written only so that its fill or font shows.
        if (cell.number) {
            result = worksheet_write_number(p.sheet, row, col, *cell.number, format);
        } else if (!cell.text.empty()) {
            // Copied into a string because c_str needs a terminating null, which a view does not
            // have.
            const std::string text(fitted(cell.text, scratch));
            result = worksheet_write_string(p.sheet, row, col, text.c_str(), format);
        } else if (format != nullptr) {
            result = worksheet_write_blank(p.sheet, row, col, format);
        }
        if (result != LXW_NO_ERROR) {
            error_ = std::string("写工作簿失败：") + lxw_strerror(result);
            return false;
        }
    }
    return true;
}

bool WorkbookWriter::finish(const std::function<bool(std::string_view)>& write) {
    Parts& p = *parts_;
    const lxw_error closed = workbook_close(p.book);
    // Nulled so the destructor does not close the workbook a second time.
    p.book = nullptr;
    if (closed != LXW_NO_ERROR) {
        error_ = std::string("写工作簿失败：") + lxw_strerror(closed);
        return false;
    }
    std::FILE* in = std::fopen(p.path.c_str(), "rb");
    if (in == nullptr) {
        error_ = "读不回写好的工作簿：" + system_error_text(errno);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    // Stops at the first piece that write refuses.
    for (std::size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = write(std::string_view(buffer, got));
    // A read error takes precedence over a refused write when choosing the message.
    if (std::ferror(in) != 0) {
        error_ = "读不回写好的工作簿";
        ok = false;
    } else if (!ok) {
        error_ = "工作簿没能写出";
    }
    std::fclose(in);
    return ok;
}

// Gathers every piece into one string; nullopt when finish fails, with error() set.
std::optional<std::string> WorkbookWriter::finish_to_bytes() {
    std::string bytes;
    if (!finish([&](std::string_view piece) {
            bytes += piece;
            return true;
        }))
        return std::nullopt;
    return bytes;
}

}  // namespace tovrenal::roster
