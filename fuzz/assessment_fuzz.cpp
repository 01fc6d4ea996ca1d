// A whole assessment from arbitrary entry texts and dates, as OK hands it
// over: the nine box texts and the sex, parsed, then one run through the
// core with the real tables. Nothing may crash, read out of bounds or trip
// a sanitizer, and the grid may show only numbers, grades or blanks.
//
// Input: day, month, two bytes of year, a sex byte, then the name and the
// eight number texts separated by line breaks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "assessment/assessment.h"
#include "core/entry_rules.h"

namespace {

bool number_cell(std::string_view text) {
    if (text.empty()) return true;
    if (text == " ∞" || text == "-∞") return true;
    if (text[0] != ' ' && text[0] != '-') return false;
    for (const char c : text.substr(1))
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || c == '-')) return false;
    return text.size() > 1;
}

bool grade_cell(std::string_view text) {
    for (const auto& g : tovrenal::grades::kLadder)
        if (text == g.word) return true;
    return text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovrenal;
    if (size < 5) return 0;
    const CivilDate today{1 + data[0] % 31, 1 + data[1] % 12, 1900 + (data[2] | (data[3] << 8)) % 300};
    const std::uint8_t sex = data[4];

    EntryTexts texts;
    texts.sex = sex % 3 == 0 ? kBoy : sex % 3 == 1 ? kGirl : "?";
    std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);
    std::string* fields[9] = {&texts.name};
    for (std::size_t i = 0; i < 8; ++i) fields[i + 1] = &texts.numbers[i];
    for (std::string* field : fields) {
        const auto end = rest.find('\n');
        *field = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }

    static const auto tables = [] {
        auto t = std::make_unique<ReferenceTables>();
        fill_all_tables(*t);
        return t;
    }();
    auto state = std::make_unique<ProgramState>();
    state->tables = *tables;
    write_entry(state->record, texts);
    const RunOutcome outcome = evaluate_run(*state, today);
    evaluate_run(*state, today);  // a second run on the same record changes nothing

    for (const GridRow& row : kGridRows) {
        for (int n = row.first_band; n <= row.measured_value; ++n)
            if (!number_cell(state->grid.cell(n).caption)) __builtin_trap();
        if (!grade_cell(state->grid.cell(row.grade).caption)) __builtin_trap();
        for (int n = row.first_band; n < row.measured_value; ++n) {
            const std::string& band = state->grid.cell(n).caption;
            // No row of zeros stands as a reference; an over-age run shows none.
            if (band == " 0" || (outcome == RunOutcome::over_age && !band.empty())) __builtin_trap();
        }
        if (outcome == RunOutcome::over_age && !state->grid.cell(row.grade).caption.empty()) __builtin_trap();
    }
    if (!number_cell(state->grid.cell(kYearsCell).caption)) __builtin_trap();
    if (outcome == RunOutcome::over_age && state->record.age_years < 7) __builtin_trap();
    return 0;
}
