#pragma once
// The report for the doctor: one A4 portrait page of the child on screen.
// The title line, the child, the result grid with the grades in their
// colours, the six growth charts as small multiples, the last saved visits
// with any fall of two grades flagged, and the grades explained. One layout
// routine paints it for the printer and for a PDF file; its text stays text.

#include <QString>
#include <array>
#include <vector>

#include "assessment/assessment.h"
#include "assessment/standing.h"
#include "chart/growth_chart.h"
#include "records/child_growth.h"
#include "records/records_store.h"

class QPainter;
class QPagedPaintDevice;
class QRectF;

namespace tovrenal::ui {

struct ReportContent {
    CivilDate made_on;        // the day the report is made
    CivilDate measured_on;    // the day of the run shown
    ChildRecord child;
    ResultGrid grid;
    std::array<chart::GrowthChart, 6> charts;  // in the grid's order, with saved visits
    std::vector<records::Visit> visits;        // saved visits, oldest first
    Standing standing;  // the reference set that graded the run, z-score and percentile per row
    // Only for a child with details entered (a child without them has the
    // page as ever): the visits read over time (the age that graded each,
    // growth, falls by either rule, the target height), and the age as
    // lived when the run was graded at a corrected age.
    std::optional<records::ChildOverTime> over_time;
    std::optional<std::string> age_as_lived;  // "1 岁 2 月"
};

// Paints the page into `page` (device coordinates of the painter's page).
void paint_report(QPainter& painter, const QRectF& page, const ReportContent& content);

// Lays the report out on a printer or a PDF writer as one A4 portrait page.
// False when the device could not be painted on.
bool render_report(QPagedPaintDevice& device, const ReportContent& content);

// Writes the report as a PDF to `path`: into a file beside it first, then
// renamed over, so a failure leaves nothing half-written. On failure `error`
// says why, naming the file.
bool export_report_pdf(const QString& path, const ReportContent& content, QString& error);

// "<姓名>_<测量日期>.pdf", with characters a file name cannot hold replaced.
QString report_file_name(const ReportContent& content);

}  // namespace tovrenal::ui
