#pragma once
// The class report a health doctor files: the summary by class, sex and
// age with its definitions, then the children who need a look and why.
// Laid out as a rich-text document, which breaks its tables across pages.

#include <QString>

#include "roster/class_summary.h"

class QPagedPaintDevice;

namespace tovrenal::ui {

QString class_report_html(const roster::ClassRoll& roll, const roster::ClassSummary& summary, const QString& roster_name);

// Prints or paints the report on A4 pages; false when the device refuses.
bool render_class_report(QPagedPaintDevice& device, const QString& html);

// Writes the report as a PDF in one atomic step; false with `error`.
bool export_class_pdf(const QString& path, const QString& html, QString& error);

}  // namespace tovrenal::ui
