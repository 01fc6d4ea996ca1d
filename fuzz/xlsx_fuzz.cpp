// The workbook reader and the class read from it, over arbitrary bytes and
// over workbooks whose parts are arbitrary: no crash, no sanitizer report,
// and every row of a sheet that reads is either a child or a row named with
// its reason.
//
// Mutated zip archives mostly fail their checksums before any XML is read,
// so an input whose first byte is 'P' goes in as it is (real files from the
// corpus, mutated), and any other input is cut at "\n--part--\n" into a
// workbook's parts (workbook, its relationships, the sheet, the shared
// strings, the package relationships), packed into a sound archive.
#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roster/class_roll.h"
#include "roster/sheet_records.h"
#include "roster/xlsx_reader.h"
#include "tests/who_reference.h"

namespace {

using namespace tovrenal;

constexpr std::array<const char*, 5> kParts{"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                            "xl/sharedStrings.xml", "_rels/.rels"};

std::string packed(std::string_view data) {
    std::vector<std::string_view> parts;
    constexpr std::string_view kCut = "\n--part--\n";
    while (parts.size() + 1 < kParts.size()) {
        const auto cut = data.find(kCut);
        if (cut == std::string_view::npos) break;
        parts.push_back(data.substr(0, cut));
        data.remove_prefix(cut + kCut.size());
    }
    parts.push_back(data);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive_bytes = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(archive_bytes);
    zip_t* archive = zip_open_from_source(archive_bytes, ZIP_TRUNCATE, &error);
    if (archive == nullptr) __builtin_trap();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        zip_source_t* part = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
        const zip_int64_t index = zip_file_add(archive, kParts[i], part, ZIP_FL_OVERWRITE);
        if (index < 0) __builtin_trap();
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) __builtin_trap();
    std::string out;
    if (zip_source_open(archive_bytes) == 0) {
        char buffer[4096];
        for (zip_int64_t got; (got = zip_source_read(archive_bytes, buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(got));
        zip_source_close(archive_bytes);
    }
    zip_source_free(archive_bytes);
    zip_error_fini(&error);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string bytes = !input.empty() && input.front() == 'P' ? std::string(input) : packed(input);

    const roster::SheetReading reading = roster::read_first_sheet(bytes);
    if (!reading.sheet) {
        if (reading.error.empty()) __builtin_trap();  // refused without a word
        return 0;
    }
    long records = 0;
    {
        roster::SheetRecords sheet(*reading.sheet);
        roster::CsvRecord record;
        while (sheet.next(record)) {
            ++records;
            if (sheet.place(record.line, record.fields.empty() ? std::nullopt : std::optional<std::size_t>(0)).empty())
                __builtin_trap();
        }
    }
    const roster::ClassRoll roll = roster::read_class(bytes, CivilDate{1, 9, 2024}, who_set(), &roster::read_first_sheet);
    if (!roll.error.empty()) return 0;  // no usable header: said as a whole
    // Every row after the header is a child or a named bad row.
    if (static_cast<long>(roll.children.size() + roll.bad.size()) != records - 1) __builtin_trap();
    for (const roster::BadRow& bad : roll.bad)
        if (bad.place.empty() || bad.error.empty()) __builtin_trap();
    return 0;
}
