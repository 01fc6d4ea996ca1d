/*
 * Reads the first worksheet of an .xlsx file held in memory into a Sheet. read_first_sheet opens
 * the bytes as a zip archive. It follows the package relationships from the root to the workbook,
 * and from there to the first sheet and the shared strings, using the usual part paths when a
 * relationship is missing. It then walks the sheet's rows and cells. Every part is read through
 * read_part, and a shared error string carries the reason a present part failed to the step that
 * gives up. Any early return leaves the reading with one error sentence and no sheet.
 */
#include "roster/xlsx_reader.h"

#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

namespace tovrenal::roster {
namespace {

// No part of a class's workbook comes near this: a larger one (a zip bomb
// among them) is refused before it is inflated.
constexpr zip_uint64_t kLargestPart = zip_uint64_t{128} << 20;
// Excel's own limits.
constexpr std::size_t kColumns = 16384;
constexpr long kRows = 1048576;

constexpr const char* kNotWorkbook = "这个文件不是 Excel 工作簿（.xlsx），也不是能读的 CSV 文本";

// Frees the archive, and with it the source it was opened from, without writing anything back.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// A part of the archive, whole; empty when it is missing or unreadable.
std::optional<std::string> read_part(zip_t* archive, const std::string& name, std::string& error) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A missing part leaves `error` untouched, so callers can tell an absent part (error empty)
    // from an unreadable one (error set).
    if (zip_stat(archive, name.c_str(), ZIP_FL_ENC_GUESS, &stat) != 0) return std::nullopt;
    // The size comes from the archive's directory and is checked before anything is inflated; an
    // unknown size is refused like an oversized one.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kLargestPart) {
        error = "工作簿中的“" + name + "”过大，不像一份名单";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(archive, name.c_str(), ZIP_FL_ENC_GUESS);
    if (file == nullptr) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        // libzip's encryption and password codes get their own message because the cure is
        // removing the password, not repairing the file.
        error = code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD
                    ? "这个工作簿设了密码，请在 Excel 中取消密码后另存"
                    : "工作簿中的“" + name + "”无法解压，文件可能已损坏";
        return std::nullopt;
    }
    std::string data(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // A read that falls short of the directory's size, as with a truncated entry, counts as
    // damage.
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
        error = "工作簿中的“" + name + "”无法解压，文件可能已损坏";
        return std::nullopt;
    }
    return data;
}

// An element's name without its namespace prefix ("x:row" is "row").
std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name;
}

// Only element children count, matched by local name so a prefixed element is found too. The null
// node returned on no match can be searched again, and that search gives null again, which lets
// lookups chain.
pugi::xml_node child_named(const pugi::xml_node& parent, std::string_view name) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && local_name(n) == name) return n;
    return {};
}

// The relationship id of a <sheet>: its "r:id" under whatever prefix.
std::string_view relationship_id(const pugi::xml_node& node) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        // Only a prefixed name such as "r:id" is taken; a bare "id" is not.
        if (name.size() > 3 && name.substr(name.size() - 3) == ":id") return a.value();
    }
    return {};
}

bool load(pugi::xml_document& doc, const std::string& text) {
    // No DOCTYPE is expanded: pugixml reads no external entity and defines none.
    return static_cast<bool>(doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8));
}

// A target named in a relationships part, as a path in the archive: relative
// to the folder of the part that names it, or absolute from the root.
std::string resolved(std::string_view base_folder, std::string_view target) {
    // With base "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
    // "../docProps/app.xml" becomes "docProps/app.xml"; a leading slash drops the base.
    std::string path = target.starts_with('/') ? std::string(target.substr(1)) : std::string(base_folder) + std::string(target);
    // Fold "x/../" and "./".
    std::vector<std::string> parts;
    std::size_t from = 0;
    // The loop runs once past the last slash so the final segment is taken; empty segments from
    // doubled or trailing slashes are dropped, and ".." at the root is ignored.
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

std::string folder(const std::string& path) {
    const auto slash = path.rfind('/');
    // The trailing slash is kept ("xl/workbook.xml" gives "xl/") so a relative target can be
    // appended directly; a part at the root gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string rels_of(const std::string& part) {
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name used for the
    // package root gives "_rels/.rels".
    return folder(part) + "_rels/" + part.substr(folder(part).size()) + ".rels";
}

// The target of the first relationship whose type ends with `type`, or whose id is `id`.
std::string relationship_target(zip_t* archive, const std::string& part, std::string_view type, std::string_view id,
                                std::string& error) {
    const auto rels = read_part(archive, rels_of(part), error);
    if (!rels) return {};
    pugi::xml_document doc;
    if (!load(doc, *rels)) return {};
    for (pugi::xml_node r = child_named(doc, "Relationships").first_child(); r; r = r.next_sibling()) {
        if (local_name(r) != "Relationship") continue;
        const std::string_view r_type = r.attribute("Type").value();
        // With no id, the type is matched by its ending because types are full URIs; with an id,
        // only the Id attribute counts.
        const bool match = id.empty() ? r_type.ends_with(type) : id == r.attribute("Id").value();
        // Relationships pointing outside the package are skipped, so only parts inside the archive
        // are opened.
        if (match && r.attribute("TargetMode").value() != std::string_view("External"))
            return resolved(folder(part), r.attribute("Target").value());
    }
    return {};
}

// Codes arrive from four hex digits, so none passes 0xFFFF and three bytes always suffice: 0x0D
// takes one byte, 0x4E2D three.
void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A string as a workbook stores it: "_x000D_" stands for a character a
// spreadsheet could not put in XML as it is.
std::string unescaped(std::string_view s) {
    if (s.find("_x") == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned code = 0;
        // An escape needs "_x", four hex digits that from_chars consumes completely, then "_":
        // "a_x0041_b" becomes "aAb", while "_x41_" or "_xZZZZ_" is copied unchanged.
        if (s.size() - i >= 7 && s[i] == '_' && s[i + 1] == 'x' && s[i + 6] == '_' &&
            std::from_chars(s.data() + i + 2, s.data() + i + 6, code, 16).ptr == s.data() + i + 6) {
            append_utf8(out, code);
            i += 7;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// The text of a string item (<si> or <is>): its own <t>, or the <t> of each
// formatted run; phonetic guides (<rPh>) are not part of the text.
std::string item_text(const pugi::xml_node& item) {
    std::string text;
    for (pugi::xml_node n = item.first_child(); n; n = n.next_sibling()) {
        const std::string_view name = local_name(n);
        // A direct <t> and the first <t> of each run are joined in document order, and escapes are
        // undone once, on the joined text.
        if (name == "t") {
            text += n.text().get();
        } else if (name == "r") {
            if (const pugi::xml_node t = child_named(n, "t")) text += t.text().get();
        }
    }
    return unescaped(text);
}

// "BC12" into column 54 (from 0) and row 12; false for anything else.
bool parse_reference(std::string_view ref, std::size_t& column, long& row) {
    std::size_t i = 0;
    std::size_t c = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) c = c * 26 + static_cast<std::size_t>(ref[i++] - 'A' + 1);
    if (i == 0) return false;
    long r = 0;
    const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    // The row must be the whole rest of the text, so "BC" with no row, or "B2x", fails.
    if (ec != std::errc{} || end != ref.data() + ref.size()) return false;
    column = c - 1;
    row = r;
    return true;
}

// An absent attribute's empty value counts as false.
bool is_true(std::string_view v) { return v == "1" || v == "true"; }

}  // namespace

SheetReading read_first_sheet(std::string_view bytes) {
    SheetReading reading;
    // The old compound-file format, which encrypted workbooks also use, gets its own advice rather
    // than the generic message.
    if (bytes.starts_with(std::string_view("\xD0\xCF\x11\xE0", 4))) {
        reading.error = "这是旧式的 Excel 文件（.xls）或设了密码的工作簿，请在 Excel 中另存为 .xlsx 或 CSV";
        return reading;
    }
    if (!looks_like_zip(bytes)) {
        reading.error = kNotWorkbook;
        return reading;
    }
    zip_error_t zerror;
    zip_error_init(&zerror);
    // The 0 tells libzip not to free the buffer, which belongs to the caller; the archive lives
    // only until this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerror);
    if (source == nullptr) {
        reading.error = kNotWorkbook;
        return reading;
    }
    Zip archive(zip_open_from_source(source, ZIP_RDONLY, &zerror));
    zip_error_fini(&zerror);
    if (!archive) {
        // On success the archive owns the source and frees it through ZipCloser; only after a
        // failed open is the source freed here.
        zip_source_free(source);
        reading.error = "这个文件像压缩包，却打不开：不是完整的 Excel 工作簿，可能已损坏";
        return reading;
    }

    // Shared by every read below, `error` stays empty while parts are merely missing and holds the
    // reason once a present part could not be read; that choice picks the message at each failure.
    std::string error;
    // The root relationships part names the workbook part; without it, "xl/workbook.xml" is tried.
    std::string workbook_path = relationship_target(archive.get(), "", "/officeDocument", {}, error);
    if (workbook_path.empty()) workbook_path = "xl/workbook.xml";
    const auto workbook_text = read_part(archive.get(), workbook_path, error);
    pugi::xml_document workbook;
    if (!workbook_text || !load(workbook, *workbook_text) || !child_named(workbook, "workbook")) {
        reading.error = error.empty() ? "这个压缩包里没有 Excel 工作簿，不是 .xlsx 文件" : error;
        return reading;
    }
    const pugi::xml_node book = child_named(workbook, "workbook");
    Sheet sheet;
    // With no workbookPr or no date1904 attribute, the 1900 date system applies.
    sheet.date1904 = is_true(child_named(book, "workbookPr").attribute("date1904").value());
    const pugi::xml_node first = child_named(child_named(book, "sheets"), "sheet");
    if (!first) {
        reading.error = "这个工作簿里没有工作表";
        return reading;
    }
    sheet.name = first.attribute("name").value();
    std::string sheet_path = relationship_target(archive.get(), workbook_path, {}, relationship_id(first), error);
    if (sheet_path.empty()) sheet_path = folder(workbook_path) + "worksheets/sheet1.xml";

    // Shared strings are optional: without them `shared` stays empty, and any cell pointing into
    // it is refused below. A present part that cannot be read ends the reading, but a missing one
    // does not.
    std::vector<std::string> shared;
    const std::string shared_path = relationship_target(archive.get(), workbook_path, "/sharedStrings", {}, error);
    if (!shared_path.empty()) {
        if (const auto text = read_part(archive.get(), shared_path, error)) {
            pugi::xml_document doc;
            if (!load(doc, *text)) {
                reading.error = "工作簿的共享文本已损坏";
                return reading;
            }
            // A cell's index is the position of an <si> among these, so every <si> is pushed,
            // empty ones included.
            for (pugi::xml_node si = child_named(doc, "sst").first_child(); si; si = si.next_sibling())
                if (local_name(si) == "si") shared.push_back(item_text(si));
        } else if (!error.empty()) {
            reading.error = error;
            return reading;
        }
    }

    const auto sheet_text = read_part(archive.get(), sheet_path, error);
    pugi::xml_document doc;
    if (!sheet_text) {
        reading.error = error.empty() ? "工作簿的第一张工作表“" + sheet.name + "”找不到" : error;
        return reading;
    }
    if (!load(doc, *sheet_text)) {
        reading.error = "工作表“" + sheet.name + "”已损坏，无法读出";
        return reading;
    }
    // A sheet with no worksheet or sheetData element yields null nodes here, and so a sheet with
    // no rows rather than an error.
    const pugi::xml_node data = child_named(child_named(doc, "worksheet"), "sheetData");
    long row_number = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (local_name(row) != "row") continue;
        long given = 0;
        const std::string_view r = row.attribute("r").value();
        // A row with no usable "r" follows the previous one: rows given as 3, none and none become
        // 3, 4 and 5.
        row_number = !r.empty() && std::from_chars(r.data(), r.data() + r.size(), given).ec == std::errc{} ? given
                                                                                                         : row_number + 1;
        if (row_number < 1 || row_number > kRows) {
            reading.error = "工作表“" + sheet.name + "”的行号超出了 Excel 的范围，文件可能已损坏";
            return reading;
        }
        SheetRow out{row_number, {}};
        std::size_t column = 0;
        bool first_cell = true;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (local_name(c) != "c") continue;
            // A cell with no "r" sits right after the previous cell, and the row's first such cell
            // sits in column A: cells given as C2, none and none land in C, D and E.
            std::size_t at = first_cell ? 0 : column + 1;
            long cell_row = 0;
            if (const std::string_view ref = c.attribute("r").value(); !ref.empty()) {
                if (!parse_reference(ref, at, cell_row) || at >= kColumns) {
                    reading.error = "工作表“" + sheet.name + "”中有无法识别的单元格位置“" + std::string(ref) + "”";
                    return reading;
                }
            }
            // This catches cells with no "r" that step past the last column; a given reference was
            // already checked above.
            if (at >= kColumns) {
                reading.error = "工作表“" + sheet.name + "”的列超出了 Excel 的范围，文件可能已损坏";
                return reading;
            }
            column = at;
            first_cell = false;
            const std::string_view type = c.attribute("t").value();
            const pugi::xml_node v = child_named(c, "v");
            SheetCell cell;
            cell.column = at;
            if (type == "inlineStr") {
                cell.text = item_text(child_named(c, "is"));
            } else if (child_named(c, "f") && (!v || (*v.text().get() == '\0' && type != "str"))) {
                // A formula no spreadsheet has worked out and saved (a
                // library wrote it): what it would show is unknown. A saved
                // empty text is a "str" with an empty value.
                cell.kind = SheetCell::Kind::unsaved_formula;
                out.cells.push_back(std::move(cell));
                continue;
            } else if (!v) {
                continue;  // an empty cell, perhaps with a format only
            } else if (type == "s") {
                std::size_t index = 0;
                const std::string_view s = v.text().get();
                // The index must parse and fall inside the shared list; pointing past it means
                // damage, not an empty cell.
                if (std::from_chars(s.data(), s.data() + s.size(), index).ec != std::errc{} || index >= shared.size()) {
                    reading.error = "单元格 " + column_letters(at) + std::to_string(row_number) + " 指向不存在的共享文本，文件可能已损坏";
                    return reading;
                }
                cell.text = shared[index];
            } else if (type == "str" || type == "d") {
                cell.text = unescaped(v.text().get());
            } else if (type == "b") {
                cell.kind = SheetCell::Kind::boolean;
                cell.text = is_true(v.text().get()) ? "TRUE" : "FALSE";
            } else if (type == "e") {
                cell.kind = SheetCell::Kind::error;
                cell.text = v.text().get();
            } else {
                // Any other type, "n" or none, is a number, and the written text is kept beside
                // the parsed value.
                cell.kind = SheetCell::Kind::number;
                cell.text = v.text().get();
                const std::string_view s = cell.text;
                const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), cell.number);
                // The whole text must parse, and the infinities and NaN that from_chars accepts
                // are refused too.
                if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(cell.number)) {
                    cell.kind = SheetCell::Kind::text;  // kept as written: the roster says what is wrong with it
                    cell.number = 0;
                }
            }
            // Empty text cells, an empty shared string or a saved empty "str" among them, are
            // dropped like cells never written.
            if (cell.text.empty() && cell.kind == SheetCell::Kind::text) continue;
            out.cells.push_back(std::move(cell));
        }
        // Rows with no kept cell are left out, so stored row numbers can skip.
        if (!out.cells.empty()) sheet.rows.push_back(std::move(out));
    }
    reading.sheet = std::move(sheet);
    return reading;
}

}  // namespace tovrenal::roster
