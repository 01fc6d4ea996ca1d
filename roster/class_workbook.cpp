/*
 * Builds an Excel workbook in memory from a class roll and its summary, with up to three sheets.
 * The first sheet, 儿童, has one row per child, with the columns that file_columns gives. The
 * second, 汇总, has one row per summary group, four numeric cells per indicator, then the definition
 * lines. The third, 有误的行, is added only when the roll holds rows that could not be read. Each row
 * goes to the sheet added last, so the sheets must be built in this order. The first writer call
 * that fails copies the writer's error out and returns empty.
 */
#include "roster/class_workbook.h"

#include <charconv>

#include "roster/class_columns.h"
#include "roster/grade_tints.h"
#include "roster/xlsx_writer.h"

namespace tovrenal::roster {
namespace {

constexpr Rgb kAttention{255, 242, 204};  // a row that needs a look, as the window marks it

WorkbookCell text_cell(std::string text) {
    WorkbookCell cell;
    cell.text = std::move(text);
    return cell;
}

std::vector<WorkbookCell> heading_row(const std::vector<std::string>& headings) {
    std::vector<WorkbookCell> row(headings.size());
    for (std::size_t i = 0; i < headings.size(); ++i) {
        row[i].text = headings[i];
        row[i].bold = true;
    }
    return row;
}

}  // namespace

std::optional<std::string> class_workbook(const ClassRoll& roll, const ClassSummary& summary, std::string& error) {
    auto book = WorkbookWriter::create(error);
    if (!book) return std::nullopt;
    // Every failing step returns through this lambda, so `error` always carries the writer's own
    // message rather than a partial workbook.
    const auto failed = [&] {
        error = book->error();
        return std::nullopt;
    };

    const std::vector<ClassColumn> columns = file_columns(roll);
    std::vector<double> widths(columns.size(), 8);
    // The indices assume file_columns yields at least kClassColumns.size() columns; any column
    // past those gets width 12.
    widths[1] = 10, widths[3] = 11, widths[4] = 11, widths[kClassColumns.size() - 1] = 16;
    for (std::size_t c = kClassColumns.size(); c < columns.size(); ++c) widths[c] = 12;
    std::vector<std::string> headings;
    for (const ClassColumn& c : columns) headings.push_back(column_heading(c));
    if (!book->add_sheet("儿童", widths, 1) || !book->add_row(heading_row(headings))) return failed();
    // One row of cells is reused for every child; the reset below clears the previous child's
    // number, fill and bold.
    std::vector<WorkbookCell> row(columns.size());
    for (const ClassChild& child : roll.children) {
        const bool attention = needs_attention(child);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const ClassColumn& column = columns[c];
            WorkbookCell& cell = row[c];
            cell = {};
            // Looked up for every column, but only the value and z cases read it.
            const ClassCell& measured = child.cells[row_index(column.measure)];
            switch (column.field) {
                case ClassField::line: cell.number = static_cast<double>(child.line); break;
                case ClassField::value: {
                    // Not strtod: the window's locale may read a decimal comma.
                    double v = 0;
                    const std::string& t = measured.value;
                    // The whole text must parse. For example, "15.2" becomes the number 15.2,
                    // while "15,2" or "15.2kg" stop early and stay as text; an empty value stays
                    // an empty text cell.
                    if (!t.empty() && std::from_chars(t.data(), t.data() + t.size(), v).ptr == t.data() + t.size()) {
                        cell.number = v;
                    } else {
                        cell.text = t;
                    }
                    break;
                }
                case ClassField::z:
                    // The z as every writer shows it: its rounded figure.
                    if (measured.standing.z_shown) {
                        // With no z shown, the cell stays blank rather than showing 0.
                        cell.number = figure_value(*measured.standing.z_shown);
                        cell.decimals = 2;
                    }
                    break;
                case ClassField::father_height:
                case ClassField::mother_height: {
                    const auto& cm = column.field == ClassField::father_height ? child.details.father_cm
                                                                               : child.details.mother_cm;
                    // A parent height that is not given leaves the cell blank.
                    if (cm) {
                        cell.number = *cm;
                    }
                    break;
                }
                default: cell.text = cell_text(child, column);
            }
            // Tinted from the text the switch just wrote; grade_tint gives no fill for text that
            // is not a grade word.
            if (column.field == ClassField::grade) cell.fill = grade_tint(cell.text);
            // The attention mark goes on the name cell only and overrides any fill set earlier on
            // that cell.
            if (attention && column.field == ClassField::name) {
                cell.fill = kAttention;
                cell.bold = true;
            }
        }
        if (!book->add_row(row)) return failed();
    }

    // The summary: per group and indicator the count, the rate and its interval, as numbers.
    std::vector<std::string> summary_headings{"组别", "测量人数"};
    for (const IndicatorInfo& info : kIndicators)
        for (const char* part : {"人数", "率%", "95%下限", "95%上限"}) summary_headings.push_back(std::string(info.name) + part);
    std::vector<double> summary_widths(summary_headings.size(), 9);
    summary_widths[0] = 10;
    if (!book->add_sheet("汇总", summary_widths, 1) || !book->add_row(heading_row(summary_headings))) return failed();
    for (const SummaryGroup& group : summary.groups) {
        std::vector<WorkbookCell> cells(summary_headings.size());
        cells[0].text = group.name;
        cells[1].number = group.measured;
        for (std::size_t i = 0; i < kIndicators.size(); ++i) {
            const Rate& rate = group.rates[i];
            WorkbookCell* at = &cells[2 + 4 * i];
            // A dash goes in the count cell and the rate and bounds stay empty, matching
            // rate_text's "—".
            if (!rate.given || rate.of == 0) {
                at[0].text = "—";
                continue;
            }
            at[0].number = rate.count;
            // Shown as percentages with one decimal; for example, 3 of 25 gives 12.0.
            at[1].number = rate.proportion() * 100;
            at[2].number = rate.interval.low * 100;
            at[3].number = rate.interval.high * 100;
            for (int k = 1; k < 4; ++k) at[k].decimals = 1;
        }
        if (!book->add_row(cells)) return failed();
    }
    // An empty row keeps the definitions apart from the table.
    if (!book->add_row({})) return failed();
    for (const std::string& line : summary_definitions(summary.set))
        if (!book->add_row({text_cell(line)})) return failed();

    if (!roll.bad.empty()) {
        if (!book->add_sheet("有误的行", {14, 10, 50}, 1) || !book->add_row(heading_row({"位置", "姓名", "原因"})))
            return failed();
        for (const BadRow& bad : roll.bad)
            if (!book->add_row({text_cell(bad.place), text_cell(bad.name), text_cell(bad.error)})) return failed();
    }
    auto bytes = book->finish_to_bytes();
    if (!bytes) return failed();
    return bytes;
}

}  // namespace tovrenal::roster
