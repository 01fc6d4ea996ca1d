// tovrenal-assess: grades many children at once, as the program's results
// window grades one. Reads CSV (or tab-separated) text from a file or
// standard input and writes one result per child, as CSV or JSON Lines.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "cli/batch.h"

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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Grades the physical development of many children under seven: reads one child a line (a header row "
        "naming the columns in any order, in English or Chinese: name/姓名, sex/性别 男/女, birth_date/出生日期 "
        "YYYY-MM-DD, measurement_date/测量日期 YYYY-MM-DD or empty for today, weight_kg/体重, height_cm/身高, "
        "sitting_height_cm/坐高, head_cm/头围, chest_cm/胸围; comma or tab separated, UTF-8) and writes the reference "
        "values, the measured value and the grade of every measure, as the Tovrenal window shows them.",
        "tovrenal-assess"};
    std::string input = "-";
    std::string format_name = "csv";
    bool raw_text = false;
    std::string reference_name = "1995";
    app.add_option("file", input, "input file; - or none reads standard input");
    app.add_option("-f,--format", format_name, "output format")->check(CLI::IsMember({"csv", "json"}));
    app.add_option("-r,--reference", reference_name,
                   "reference set: 1995 (the built-in tables, the default; z estimated from their five s.d. values) "
                   "or who (WHO 2006/2007 growth standards and reference, z by WHO's LMS method)")
        ->check(CLI::IsMember({"1995", "who"}));
    app.add_flag("--raw-text", raw_text,
                 "write names and other texts exactly as read; by default a CSV text a spreadsheet would run as a "
                 "formula (starting with = + - @) gets a leading apostrophe");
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
    std::ios::sync_with_stdio(false);
    cli::CsvReader reader([in](char* buffer, std::size_t size) { return std::fread(buffer, 1, size, in); });
    bool write_failed = false;
    const cli::BatchOptions options{format_name == "json" ? cli::Format::json : cli::Format::csv,
                                    *reference_set_named(reference_name), raw_text};
    const auto counts = cli::assess_all(
        reader, options, local_today(),
        [&](std::string_view text) {
            if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) write_failed = true;
        },
        [](std::string_view message) { std::cerr << "tovrenal-assess: " << message << '\n'; });
    const bool read_failed = std::ferror(in) != 0;
    if (in != stdin) std::fclose(in);
    if (!counts.header_error.empty()) {
        std::cerr << "tovrenal-assess: " << counts.header_error << '\n';
        return 2;
    }
    if (std::fflush(stdout) != 0) write_failed = true;
    if (read_failed || write_failed) {
        std::cerr << "tovrenal-assess: " << (read_failed ? "reading the input failed" : "writing the output failed")
                  << '\n';
        return 2;
    }
    return counts.bad > 0 ? 1 : 0;
}
