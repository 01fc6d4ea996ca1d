/*
 * Turns the outcome of a merge into the Chinese sentences shown to the user: why a file was
 * refused, the rows left out, the details that differed, a summary of counts, and the question
 * about differing visits. merge_summary and nothing_to_merge_text build on refused_rows_text and
 * details_differed_line, so wording changed in one of those shows up in each text that includes
 * it.
 */
#include "records/merge_words.h"

namespace tovrenal::records {
namespace {

std::string number(std::int64_t n) { return std::to_string(n); }

// Gives the clause that follows the file's name. A value that leaves the switch gets the generic
// clause at the end: unreadable, out_of_memory, or any value not listed here.
std::string why_not_read(const Refusal& r) {
    switch (r.why) {
        case FileRefusal::not_a_file: return "不是档案文件。";
        case FileRefusal::cannot_open: return r.detail.empty() ? "无法打开。" : "无法打开（" + r.detail + "）。";
        case FileRefusal::too_large:
            // Byte counts become whole megabytes by a shift of 20 bits, rounding down: a found of
            // 3,670,016 bytes (3.5 MB) reads as 3.
            return "有 " + number(r.found >> 20) + " MB，超过档案文件可能的大小（" + number(r.limit >> 20) +
                   " MB），没有读取。";
        case FileRefusal::damaged: return "已损坏。";
        case FileRefusal::newer: return "由更新版本的程序写成（版本 " + number(r.found) + "），本程序不能读取它。";
        case FileRefusal::not_ours: return "不是本程序的档案文件。";
        case FileRefusal::runs_code: return "含有视图、触发器或虚拟表，不是本程序写出的档案，没有读取。";
        case FileRefusal::missing_tables: return "不是本程序的档案文件（缺少所需的表格或列）。";
        case FileRefusal::too_many_children:
            return "有 " + number(r.found) + " 名儿童，超过一份档案可能有的 " + number(r.limit) + " 名，没有读取。";
        case FileRefusal::too_many_visits:
            return "有 " + number(r.found) + " 次测量，超过一份档案可能有的 " + number(r.limit) + " 次，没有读取。";
        case FileRefusal::too_slow: return "读取超过 " + number(r.limit) + " 秒还没有读完，已停止。";
        case FileRefusal::too_long_content: return "含有过长的内容，不是本程序写出的档案。";
        case FileRefusal::unreadable:
        case FileRefusal::out_of_memory: break;
    }
    return "不是本程序的档案文件，或已损坏。";
}

}  // namespace

std::string refusal_sentence(std::string_view file, const Refusal& refusal) {
    const std::string name(file);
    // Out of memory gets its own sentence without the file's clause, so why_not_read is not
    // reached for it from here.
    if (refusal.why == FileRefusal::out_of_memory) return "内存不足，无法读取文件 " + name + "。当前档案没有被改动。";
    return "文件 " + name + " " + why_not_read(refusal) + "当前档案没有被改动。";
}

std::string merge_cancelled_sentence() { return "合并已取消。当前档案没有被改动。"; }

std::string refused_rows_text(const std::vector<RefusedRows>& refused) {
    if (refused.empty()) return {};
    std::int64_t rows = 0;
    // The heading's total is the sum over all entries, and each entry keeps its own line: entries
    // of 3 and 2 rows give a heading of 5 with two lines below it.
    for (const RefusedRows& r : refused) rows += r.rows;
    std::string text = "文件中有 " + number(rows) + " 行有误，没有合并：";
    for (const RefusedRows& r : refused) text += "\n  " + r.reason + "：" + number(r.rows) + " 行";
    return text;
}

std::string details_differed_line(const MergeReport& report) {
    std::string said;
    if (report.details_differed > 0)
        said = number(report.details_differed) + " 名儿童的资料（出生孕周、父母身高）与文件中的不同，保留了本机的资料。";
    if (report.details_differed_in_file > 0) {
        // The break goes in only when the first sentence was written, so a report with only
        // differences inside the file gives one line with no leading break.
        if (!said.empty()) said += '\n';
        said += "文件中有 " + number(report.details_differed_in_file) +
                " 名儿童重复出现，资料（出生孕周、父母身高）前后不同，取用了先出现的资料。";
    }
    return said;
}

std::string merge_summary(const MergeReport& report) {
    std::string text = "合并完成：新增儿童 " + number(report.children_added) + " 名，新增测量 " +
                       number(report.visits_added) + " 次，两边相同的 " + number(report.visits_same) + " 次。";
    // Kept and replaced are totalled into one count, and the line is left out when both are zero:
    // 2 kept and 1 replaced give a line counting 3.
    if (const int differing = report.conflicts_kept + report.conflicts_replaced; differing > 0)
        text += "\n同一天测量不同的 " + number(differing) + " 次：保留本机的 " + number(report.conflicts_kept) +
                " 次，采用文件中的 " + number(report.conflicts_replaced) + " 次。";
    if (const std::string differed = details_differed_line(report); !differed.empty())
        text += "\n" + differed;
    if (const std::string refused = refused_rows_text(report.refused); !refused.empty()) text += "\n" + refused;
    if (!report.backup.empty()) text += "\n合并前的档案已备份为 " + report.backup;
    return text;
}

std::string nothing_to_merge_text(const std::vector<RefusedRows>& refused) {
    const std::string rows = refused_rows_text(refused);
    return "文件中没有可以合并的记录，当前档案没有被改动。" + (rows.empty() ? std::string() : "\n" + rows);
}

std::string differing_visits_question(int visits) {
    return "文件中有 " + number(visits) + " 次测量与本机同一天但数值不同，要保留哪一次？";
}

}  // namespace tovrenal::records
