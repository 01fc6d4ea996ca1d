#include "chart/visit_points.h"

#include <memory>
#include <string_view>

#include "assessment/assessment.h"
#include "assessment/kept_texts.h"
#include "core/grading.h"
#include "core/result_grid.h"

namespace tovrenal::chart {
namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::array<std::vector<ChildPoint>, 6> visit_points(const std::vector<SavedVisit>& visits, const ReferenceSetInfo& set,
                                                    GradingMethod method) {
    std::array<std::vector<ChildPoint>, 6> points;
    // Made on the first visit that needs grading again: filling the tables
    // costs more than reading what a visit kept.
    std::unique_ptr<ProgramState> scratch;
    for (const SavedVisit& v : visits) {
        const bool again =
            !v.shown || !kept_texts_stand(set, {v.shown->set_key, v.shown->age_years, v.shown->age_months}, v.record, v.on);
        RunOutcome outcome = RunOutcome::graded;
        if (again) {
            if (!scratch) {
                scratch = std::make_unique<ProgramState>();
                fill_all_tables(scratch->tables);
            }
            scratch->record = v.record;
            Standing standing;
            outcome = evaluate_run_with(*scratch, v.on, set, standing, method);
        }
        // The age the grid showed: kept with the visit, or reckoned just now.
        std::optional<double> years;
        if (!again) {
            if (v.shown->age_years && v.shown->age_months) years = *v.shown->age_years + *v.shown->age_months / 12.0;
        } else if (outcome == RunOutcome::graded) {
            years = scratch->record.age_years + scratch->record.age_months / 12.0;
        }
        const std::optional<long> days = set.built_in ? std::nullopt : age_in_days(v.record, v.on);
        for (std::size_t row = 0; row < kGridRows.size(); ++row) {
            const Measure measure = kGridRows[row].measure;
            if (again && outcome != RunOutcome::graded) continue;
            const std::optional<Grade> grade =
                grade_named(again ? std::string_view(scratch->grid.cell(kGridRows[row].grade).caption)
                                  : std::string_view(v.shown->grades[row]));
            if (!grade) continue;  // no reference then: not on the chart
            double x = 0;
            if (set.built_in) {
                // The built-in tables run by whole years and months; a visit
                // whose age cannot be read is on none of its charts.
                if (!years) continue;
                x = measure == Measure::weight_for_height ? double(v.record.height_cm) : *years;
            } else if (measure == Measure::weight_for_height) {
                x = v.record.height_cm;
            } else {
                if (!days) continue;
                x = double(*days) / 365.25;
            }
            const std::string value = v.shown ? trimmed(v.shown->values[row])
                                              : trimmed(scratch->grid.cell(kGridRows[row].measured_value).caption);
            points[row].push_back({{x, measured_value(v.record, measure)}, value, *grade, v.date, false});
        }
    }
    return points;
}

}  // namespace tovrenal::chart
