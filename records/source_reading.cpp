/*
 * Gathers the rows of another records file into a MergeSource as they are handed over. Each child
 * row is checked and merged with any earlier row of the same typed key. The file's own child ids
 * are mapped to those indices, and each visit row is then checked against its mapped child and
 * kept once per child and day. Children must be added before their visits, because a visit finds
 * its child only through ids already mapped. Every row left out is tallied by its reason in
 * source_.refused.
 */
#include "records/source_reading.h"

#include "records/details_rules.h"

namespace tovrenal::records {

// Counts one more row under `reason`, searching the tallies in order and adding an entry with a
// count of 1 the first time a reason appears.
void SourceReading::refuse(const std::string& reason) {
    for (RefusedRows& r : source_.refused)
        if (r.reason == reason) {
            ++r.rows;
            return;
        }
    source_.refused.push_back({reason, 1});
}

void SourceReading::add_child(std::optional<std::int64_t> id, const SourceChildCells& cells,
                              const std::optional<SourceDetailCells>& details) {
    std::string reason;
    const auto child = checked_child(cells, today_, reason);
    if (!child) {
        refuse(reason);
        // The file's id still maps, to -1, so its visits are refused as belonging to a faulty
        // child rather than to one missing from the file.
        if (id) index_of_[*id] = -1;
        return;
    }
    const TypedKey key{child->name, child->sex, static_cast<int>(child->birth_year),
                       static_cast<int>(child->birth_month), static_cast<int>(child->birth_day)};
    // A new key gets the next index, the current child count; a repeated key keeps the first row's
    // index and child. This keeps the children, details and differed_told_ vectors the same
    // length.
    const auto [at, added] = known_.try_emplace(key, std::uint32_t(source_.children.size()));
    if (added) {
        source_.children.push_back(*child);
        source_.details.emplace_back();
        differed_told_.push_back(false);
    }
    if (details) {
        detail_reasons_.clear();
        const ChildDetails given = checked_details(*details, detail_reasons_);
        for (const std::string& why : detail_reasons_) refuse(why);
        // A later row of the same child fills what the rows before it left
        // empty, as a merge fills what is empty here; a value it gives
        // otherwise is said once for the child.
        const std::uint32_t c = at->second;
        if (fill_empty_details(source_.details[c], given) && !differed_told_[c]) {
            differed_told_[c] = true;
            ++source_.details_differed;
        }
    }
    // Every id naming this key, from the first row or a repeat, maps to the same index, so visits
    // under either id join one child.
    if (id) index_of_[*id] = at->second;
}

void SourceReading::add_visit(std::optional<std::int64_t> child_id, const SourceVisitCells& cells) {
    const auto found = child_id ? index_of_.find(*child_id) : index_of_.end();
    if (found == index_of_.end()) {
        refuse("测量所属的儿童不在文件中");
        return;
    }
    if (found->second < 0) {
        refuse("测量所属儿童的资料有误");
        return;
    }
    const auto child = static_cast<std::uint32_t>(found->second);
    std::string reason;
    const auto visit = checked_visit(source_.children[child], child, cells, today_, reason);
    if (!visit) {
        refuse(reason);
        return;
    }
    // The child index goes in the high 32 bits and the date as yyyymmdd in the low ones: child 3
    // on 2023-03-10 gives (3 << 32) | 20230310.
    const std::uint64_t day = std::uint64_t{child} << 32 |
                              std::uint32_t(visit->date.year * 10000 + visit->date.month * 100 + visit->date.day);
    // Only the first visit of a child on a day is kept; later ones on that day are refused
    // whatever their measures.
    if (!days_.insert(day).second) {
        refuse("同一儿童同一天的测量重复（只取第一次）");
        return;
    }
    source_.visits.push_back(*visit);
}

}  // namespace tovrenal::records
