#pragma once
// The rows of a records file from elsewhere gathered as they are read, the
// children's table first, then the visits': each row checked, a child known
// by name, sex and birth date (found twice, each detail taken from the
// first row that gives it, the child counted when its rows differ),
// one visit for each child and day, every row left out counted by why.
// Whoever reads the file (the desktop program through SQLite's C interface,
// the page through SQLite's WebAssembly build) hands the cells over here,
// so both keep and leave out the very same rows.

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "records/merge_source.h"

namespace tovrenal::records {

class SourceReading {
public:
    explicit SourceReading(const CivilDate& today) : today_(today) {}

    // A row of the children's table: its id when that cell holds an
    // integer, its cells, and its details' cells when the file has them.
    void add_child(std::optional<std::int64_t> id, const SourceChildCells& cells,
                   const std::optional<SourceDetailCells>& details);
    // A row of the visits' table: its child id when that cell holds an integer.
    void add_visit(std::optional<std::int64_t> child_id, const SourceVisitCells& cells);
    // Room for the visits a file says it holds (within its checked limit),
    // made once rather than grown row by row through a million of them.
    void reserve_visits(std::size_t count) {
        source_.visits.reserve(count);
        days_.reserve(count);
    }

    [[nodiscard]] const MergeSource& source() const { return source_; }
    MergeSource take() { return std::move(source_); }

private:
    void refuse(const std::string& reason);

    using TypedKey = std::tuple<std::string, std::string, int, int, int>;  // name, sex, birth year, month, day
    CivilDate today_;
    MergeSource source_;
    std::unordered_map<std::int64_t, std::int64_t> index_of_;  // the file's child id: ours, or -1 when left out
    std::map<TypedKey, std::uint32_t> known_;
    std::unordered_set<std::uint64_t> days_;  // child and day already read
    std::vector<std::string> detail_reasons_;
    std::vector<bool> differed_told_;  // by child: its rows already counted as differing
};

}  // namespace tovrenal::records
