/*
 * Builds the class report as one HTML string and lays it out on paged devices. class_report_html
 * writes a heading with the roster name, the span of measuring dates and the counts of children
 * and bad rows. It follows with a table of one row per summary group and one cell per rate, the
 * summary's definitions in small type, and a table of the children roster::needs_attention flags,
 * each with the reasons findings lists. Every text taken from the roll passes through a text
 * helper that HTML-escapes it, so a name holding "<" or "&" cannot break the markup.
 * render_class_report lays that string out on the device's own page, and export_class_pdf hands
 * the same rendering to write_pdf_file as a callback.
 */
#include "ui/class/class_report.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <algorithm>

#include "roster/class_columns.h"
#include "ui/look/visual_constants.h"
#include "ui/report/pdf_file.h"

namespace tovrenal::ui {
namespace {

// Escaping here is what keeps children's names and grade words from being read as markup once they
// are pasted into the HTML.
QString text(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }
// The view is built from its data pointer and size, since a string_view need not end in a null.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toHtmlEscaped();
}

// Why a child needs a look: each measure beyond +-2 s.d. with its z, and the falls.
QString findings(const roster::ClassChild& child) {
    QStringList parts;
    // The same index i reads child.cells and roster::kMeasureNames, so both must list the measures
    // in kGridRows' order.
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const roster::ClassCell& cell = child.cells[i];
        // An unmeasured or ungraded cell adds nothing, and of the graded ones only those outermost
        // accepts are listed.
        if (!cell.measured || !cell.grade) continue;
        if (!outermost(*cell.grade)) continue;
        QString part = text(roster::kMeasureNames[i]) + QLatin1Char(' ') + text(cell.grade->word);
        // The z is added only when the standing marks it as shown, so a cell can be listed by its
        // grade word alone.
        if (cell.standing.z_shown) part += QStringLiteral("（z %1）").arg(text(z_text(cell.standing)));
        parts << part;
    }
    // The falls come after every measure as a single part, however many measures fell.
    if (!child.fell.empty()) parts << QStringLiteral("较上次下降两级以上：") + text(child.fell);
    // With nothing to report this returns an empty string; otherwise the parts are joined by
    // full-width semicolons.
    return parts.join(QStringLiteral("；"));
}

}  // namespace

QString class_report_html(const roster::ClassRoll& roll, const roster::ClassSummary& summary, const QString& roster_name) {
    QString dates;
    if (!roll.children.empty()) {
        // The earliest and latest measured_date, compared with <. If all children share a date
        // only that one is written. With no children dates stays empty and the heading shows a
        // dash.
        const auto [first, last] = std::minmax_element(roll.children.begin(), roll.children.end(),
                                                       [](const auto& a, const auto& b) { return a.measured_date < b.measured_date; });
        dates = text(first->measured_date);
        if (last->measured_date != first->measured_date) dates += QStringLiteral(" 至 ") + text(last->measured_date);
    }
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h2 align=\"center\">班级体检汇总</h2>");
    // The first arg call fills %1 to %3 with the three strings; the next two fill %4 with the
    // number of children and %5 with the number of bad rows.
    html += QStringLiteral("<p>名单：%1　测量日期：%2<br>参考标准：%3　儿童 %4 名，有误的行 %5 行</p>")
                .arg(roster_name.toHtmlEscaped(), dates.isEmpty() ? QStringLiteral("—") : dates,
                     text(reference_set_info(summary.set).name))
                .arg(roll.children.size())
                .arg(roll.bad.size());
    // The header has one column per roster::kIndicators entry, while each group row writes one
    // cell per rate. The columns line up only if every group holds its rates in the indicators'
    // order.
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr><th>组别</th><th>测量人数</th>");
    for (const roster::IndicatorInfo& info : roster::kIndicators) html += QStringLiteral("<th>%1</th>").arg(text(info.name));
    html += QStringLiteral("</tr>");
    for (const roster::SummaryGroup& group : summary.groups) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td>").arg(text(group.name)).arg(group.measured);
        for (const roster::Rate& rate : group.rates) {
            // The count and rate on one line, the interval under them.
            QString cell = text(roster::rate_text(rate));
            // Each full-width opening bracket starts a new line inside the cell. This runs after
            // escaping, so the inserted <br> stays markup.
            cell.replace(QStringLiteral("（"), QStringLiteral("<br>（"));
            html += QStringLiteral("<td align=\"right\">%1</td>").arg(cell);
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p style=\"font-size:8pt\">");
    for (const std::string& line : roster::summary_definitions(summary.set)) html += text(line) + QStringLiteral("<br>");
    html += QStringLiteral("</p>");

    // The rows are gathered first because the heading above them carries their count.
    QString rows;
    int attention = 0;
    for (const roster::ClassChild& child : roll.children) {
        if (!roster::needs_attention(child)) continue;
        ++attention;
        // The age cell is taken from kClassColumns[5], so reordering kClassColumns changes what
        // this column shows.
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(text(child.record.child_name), text(child.record.child_sex),
                         text(roster::cell_text(child, roster::kClassColumns[5])), text(child.measured_date), findings(child));
    }
    html += QStringLiteral("<h3>需要注意的儿童（%1 名）</h3>").arg(attention);
    // With no child to note, a sentence stands in place of an empty table.
    if (attention == 0) {
        html += QStringLiteral("<p>没有需要注意的儿童。</p>");
    } else {
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr><th>姓名</th>"
                               "<th>性别</th><th>年龄</th><th>测量日期</th><th>情况</th></tr>") +
                rows + QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

bool render_class_report(QPagedPaintDevice& device, const QString& html) {
    // A4 portrait with 15 mm margins left and right and 12 mm top and bottom; the margins are set
    // on the device, so the document below needs none of its own.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                     QPageLayout::Millimeter));
    // Laid out on the device itself, a page the size of its printable area:
    // the text fills the page at its point sizes, whatever the screen's dpi.
    QTextDocument document;
    // The layout measures text on the device before the font and HTML are set, so line breaks
    // match the printed page rather than the screen.
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(visual::font({visual::Face::song, 10}));
    document.setDocumentMargin(0);
    // The page is the paint rectangle in device pixels at the device's logical dpi, which already
    // excludes the margins set above.
    document.setPageSize(QSizeF(device.pageLayout().paintRectPixels(device.logicalDpiX()).size()));
    document.setHtml(html);
    document.print(&device);
    // print gives back no result, so success is judged only by the layout having at least one
    // page.
    return document.pageCount() > 0;
}

// `error` is filled by write_pdf_file; the callback only renders the same HTML that printing uses.
bool export_class_pdf(const QString& path, const QString& html, QString& error) {
    return write_pdf_file(path, QStringLiteral("班级体检汇总"),
                          [&](QPagedPaintDevice& device) { return render_class_report(device, html); }, error);
}

}  // namespace tovrenal::ui
