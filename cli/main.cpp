// tovrenal-assess: grades many children at once, as the program's results
// window grades one. Reads CSV (or tab-separated) text from a file or
// standard input and writes one result per child, as CSV or JSON Lines.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/batch.h"
#include "cli/xlsx_output.h"
#include "roster/sheet_records.h"
#include "roster/xlsx_reader.h"

namespace {

using namespace tovrenal;

constexpr const char* kVersion = "1.0";

// Today's date on this machine's clock, in its time zone.
CivilDate local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

// No roster comes near this; a larger workbook is refused before it is read
// into memory (a CSV text is read as a stream, of any length).
constexpr std::size_t kLargestWorkbook = std::size_t{512} << 20;

// The rest of a stream after `start`, whole; false past the limit or on a read error.
bool read_rest(std::FILE* in, std::string& bytes) {
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        bytes.append(buffer, got);
        if (bytes.size() > kLargestWorkbook) return false;
    }
    return std::ferror(in) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Grades the physical development of many children under seven: reads one child a line (a header row "
        "naming the columns in any order, in English or Chinese: name/姓名, sex/性别 男/女, birth_date/出生日期 "
        "YYYY-MM-DD (or 2021/3/5, 2021.3.5, 2021年3月5日), measurement_date/测量日期 the same or empty for today, "
        "weight_kg/体重, height_cm/身高, "
        "sitting_height_cm/坐高, head_cm/头围, chest_cm/胸围; an Excel workbook's first sheet, or CSV: comma or tab separated, UTF-8) and writes the reference "
        "values, the measured value and the grade of every measure, as the Tovrenal window shows them.",
        "tovrenal-assess"};
    std::string input = "-";
    std::string format_name = "csv";
    bool raw_text = false;
    std::string reference_name = "1995";
    app.add_option("file", input, "input file; - or none reads standard input");
    app.add_option("-f,--format", format_name,
                   "output format: csv, json (JSON Lines) or xlsx (an Excel workbook, written to standard output: "
                   "redirect it to a file)")
        ->check(CLI::IsMember({"csv", "json", "xlsx"}));
    // The sets are the registry's: a set added as data is offered here too.
    std::vector<std::string> keys;
    std::string sets_help = "reference set:";
    for (const ReferenceSetInfo& info : reference_sets()) {
        keys.emplace_back(info.key);
        sets_help += (keys.size() > 1 ? ", " : " ") + std::string(info.key) + " (" + std::string(info.name) +
                     (info.built_in  ? ", the default; z estimated from its five s.d. values)"
                      : info.printed() ? "; growth level and nutritional status as the standard grades, z estimated)"
                                       : ", z by the LMS method)");
    }
    app.add_option("-r,--reference", reference_name, sets_help)->check(CLI::IsMember(keys));
    std::string method_name = "sd";
    app.add_option("-m,--method", method_name,
                   "under a set graded as its standard grades (wst423): the growth level in the grade columns by SD "
                   "values (sd, 标准差法, the default) or by percentiles (percentiles, 百分位数法); both levels are "
                   "written in the appended columns")
        ->check(CLI::IsMember({"sd", "percentiles"}));
    app.add_flag("--raw-text", raw_text,
                 "write names and other texts exactly as read; by default a CSV text a spreadsheet would run as a "
                 "formula (starting with = + - @, a tab or a carriage return) gets a leading apostrophe, and such an "
                 "apostrophe is dropped from a name read");
    app.set_version_flag("--version", std::string("tovrenal-assess ") + kVersion);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }

    std::FILE* in = stdin;
    if (input != "-") {
        in = std::fopen(input.c_str(), "rb");
        if (in == nullptr) {
            std::cerr << "tovrenal-assess: cannot open " << input << ": " << std::strerror(errno) << '\n';
            return 2;
        }
    }
    // A folder opens for reading, then fails at the first read: refused
    // here, before anything is written.
    if (struct stat status{}; fstat(fileno(in), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::cerr << "tovrenal-assess: cannot open " << input << ": " << std::strerror(EISDIR) << '\n';
        if (in != stdin) std::fclose(in);
        return 2;
    }
    std::ios::sync_with_stdio(false);
    const bool xlsx_out = format_name == "xlsx";
    if (xlsx_out && isatty(STDOUT_FILENO) == 1) {
        std::cerr << "tovrenal-assess: 工作簿不写到终端上，请重定向到文件，例如 > 结果.xlsx\n";
        return 2;
    }

    // A workbook is known by its first bytes; anything else is read as CSV.
    std::string start(4, '\0');
    start.resize(std::fread(start.data(), 1, start.size(), in));
    std::unique_ptr<roster::RecordSource> reader;
    if (roster::looks_like_workbook(start)) {
        std::string bytes = start;
        if (!read_rest(in, bytes)) {
            std::cerr << "tovrenal-assess: " << input << ": 读取失败或文件过大\n";
            return 2;
        }
        roster::SheetReading reading = roster::read_first_sheet(bytes);
        if (!reading.sheet) {
            std::cerr << "tovrenal-assess: " << input << ": " << reading.error << '\n';
            return 2;
        }
        reader = std::make_unique<roster::SheetRecords>(std::move(*reading.sheet));
    } else {
        reader = std::make_unique<cli::CsvReader>([in, start](char* buffer, std::size_t size) mutable {
            if (!start.empty()) {
                const std::size_t n = std::min(size, start.size());
                start.copy(buffer, n);
                start.erase(0, n);
                return n;
            }
            return std::fread(buffer, 1, size, in);
        });
    }

    std::string book_error;
    std::unique_ptr<roster::WorkbookWriter> book;
    std::unique_ptr<cli::XlsxOutput> sheet;
    if (xlsx_out) {
        book = roster::WorkbookWriter::create(book_error);
        if (!book) {
            std::cerr << "tovrenal-assess: " << book_error << '\n';
            return 2;
        }
        sheet = std::make_unique<cli::XlsxOutput>(*book);
    }
    bool write_failed = false;
    // A name is read by the same rule whatever the output.
    const cli::BatchOptions options{format_name == "json" ? cli::Format::json : cli::Format::csv,
                                    *reference_set_named(reference_name), raw_text,
                                    method_name == "percentiles" ? GradingMethod::percentiles : GradingMethod::sd};
    const auto report = [](std::string_view message) { std::cerr << "tovrenal-assess: " << message << '\n'; };
    cli::BatchCounts counts;
    if (sheet) {
        counts = cli::assess_rows(*reader, options, local_today(), *sheet, report);
        if (sheet->failed()) {
            write_failed = true;
            book_error = book->error();
        }
    } else {
        counts = cli::assess_all(
            *reader, options, local_today(),
            [&](std::string_view text) {
                if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) write_failed = true;
            },
            report);
    }
    if (book && counts.header_error.empty() && !write_failed) {
        write_failed = !book->finish([](std::string_view piece) {
            return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        });
        if (write_failed) book_error = book->error();
    }
    const bool read_failed = std::ferror(in) != 0;
    if (in != stdin) std::fclose(in);
    // An input that fails at its first read looks empty: the failure is the reason.
    if (!counts.header_error.empty() && !read_failed) {
        std::cerr << "tovrenal-assess: " << counts.header_error << '\n';
        return 2;
    }
    if (std::fflush(stdout) != 0) write_failed = true;
    if (read_failed || write_failed) {
        std::cerr << "tovrenal-assess: "
                  << (read_failed ? "reading the input failed" : !book_error.empty() ? book_error : "writing the output failed")
                  << '\n';
        return 2;
    }
    return counts.bad > 0 ? 1 : 0;
}
