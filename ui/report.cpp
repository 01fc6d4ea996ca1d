/*
 * Lays out and paints a one-page A4 growth report for one child and writes it as a PDF.
 * paint_report works down the page with a running y: the title and reference line, the child's
 * details, the grade grid from draw_grid, six charts in a three-by-two block drawn by paint_chart,
 * the latest visits from draw_visits, and a footer fixed to the page bottom. render_report sets
 * the A4 layout on a paged device and passes its printable size to paint_report. export_report_pdf
 * renders into a memory buffer before writing the file. report_file_name builds a default name
 * from the child's name and the measuring date.
 */
#include "ui/report.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>

#include "core/iso_date.h"
#include "records/atomic_file.h"
#include "ui/growth_chart_view.h"
#include "ui/visual_constants.h"

namespace tovrenal::ui {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
// Surrounding spaces are dropped, so they take no width when cell text is centred or elided.
QString shown(const std::string& caption) { return text(caption).trimmed(); }

QString date_text(const CivilDate& d) { return text(iso_date(d)); }

// Row captions, indexed by the same r as kGridRows in draw_grid, so this order must match that
// table's rows.
constexpr std::array<const char*, 6> kRowNames{"身高", "体重", "坐高", "胸围", "头围", "体重(按身高)"};
// The grades explained, as the help file words them.
constexpr const char* kGradesExplained =
    "评价：测量值与同性别、同年龄（或同身高）儿童的参考值相比。“均值”恰好等于均值；“-1s.d.”“+1s.d.”在均值与 ±1s.d. 之间；"
    "“-2s.d.”“+2s.d.”在 ±1s.d. 与 ±2s.d. 之间；“超-2s.d.”“超+2s.d.”在 ±2s.d. 之外，宜请医生看一看。"
    "空白处表示没有参考值。";
// Printed after the report date on the second line of the page.
constexpr const char* kReference = "参考：NCHS/CDC/WHO 国际生长参考值（WHO，1983）";

// Millimetres to device units on this page.
struct Units {
    // Device units per millimetre. paint_report sets it to the page width over 180, so mm(180)
    // spans the whole printable width.
    double per_mm;
    [[nodiscard]] double mm(double v) const { return v * per_mm; }
};

// One table cell's text, kept inside its box.
void cell(QPainter& p, const QRectF& box, const QString& s, Qt::Alignment align = Qt::AlignCenter) {
    // Text wider than the box is cut with an ellipsis on the right, and TextSingleLine stops it
    // from wrapping, so a long value never runs into the next column or row.
    p.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(s, Qt::ElideRight, static_cast<int>(box.width())));
}

// Draws the grade grid from `top` and returns the y just under its last rule, where paint_report
// places the charts. Column 0 holds the row name, columns 1–5 the five band values, column 6 the
// measured value and column 7 the grade.
double draw_grid(QPainter& p, const Units& u, double top, const QRectF& page, const ReportContent& c) {
    const double left = page.left();
    const double width = page.width();
    // Column widths as fractions of the page width. The eight add up to 1.0 (0.16 + 5 × 0.11 +
    // 0.12 + 0.17), so the last column ends at the right margin.
    const std::array<double, 8> fractions{0.16, 0.11, 0.11, 0.11, 0.11, 0.11, 0.12, 0.17};
    const double row_height = u.mm(6.5);
    p.setFont(visual::font({visual::Face::song, 9.5}));
    double x = left;
    // Box of column i in the row whose top is y, found by adding up the widths before it. For
    // example, i = 2 starts at left + 0.27 × width.
    const auto column_box = [&](int i, double y) {
        double from = left;
        for (int k = 0; k < i; ++k) from += fractions[static_cast<std::size_t>(k)] * width;
        return QRectF(from, y, fractions[static_cast<std::size_t>(i)] * width, row_height);
    };
    (void)x;
    // Header.
    p.setPen(visual::kChartInk);
    // Each band heading is drawn in its band's colour, reading kBandColours and kBandNames at
    // indexes 0–4.
    for (int i = 0; i < 5; ++i) {
        p.setPen(visual::kBandColours[static_cast<std::size_t>(i)]);
        cell(p, column_box(1 + i, top), QString::fromUtf8(visual::kBandNames[static_cast<std::size_t>(i)]));
    }
    p.setPen(visual::kChartInk);
    cell(p, column_box(6, top), QStringLiteral("测量值"));
    cell(p, column_box(7, top), QStringLiteral("评价"));
    // Rule under the header. Each data row gets its own thinner rule in the grid colour below it.
    p.drawLine(QPointF(left, top + row_height), QPointF(left + width, top + row_height));
    double y = top + row_height;
    // One row per kGridRows entry. The entry gives the grid cell indexes of the row's first band,
    // its measured value and its grade.
    for (std::size_t r = 0; r < kGridRows.size(); ++r) {
        const GridRow& row = kGridRows[r];
        p.setPen(visual::kChartInk);
        cell(p, column_box(0, y), QString::fromUtf8(kRowNames[r]), Qt::AlignLeft);
        for (int i = 0; i < 5; ++i) {
            p.setPen(visual::kBandColours[static_cast<std::size_t>(i)]);
            // A row's band cells are consecutive in the grid, so band i is cell first_band + i.
            cell(p, column_box(1 + i, y), shown(c.grid.cell(row.first_band + i).caption));
        }
        p.setPen(Qt::black);
        cell(p, column_box(6, y), shown(c.grid.cell(row.measured_value).caption));
        const std::string& grade = c.grid.cell(row.grade).caption;
        // The grade's colour is chosen from its own wording through grade_colour, and the grade
        // prints untrimmed.
        p.setPen(visual::grade_colour(grade));
        cell(p, column_box(7, y), text(grade));
        y += row_height;
        // The pen width is set in millimetres, so the rule stays 0.2 mm thick at any device
        // resolution.
        p.setPen(QPen(visual::kChartGrid, u.mm(0.2)));
        p.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    return y;
}

// Draws at most the last eight visits below `top` and returns the y under the table. With no
// visits nothing is drawn and `top` comes back unchanged.
double draw_visits(QPainter& p, const Units& u, double top, const QRectF& page, const ReportContent& c) {
    if (c.visits.empty()) return top;
    constexpr std::size_t kShown = 8;
    // Index of the oldest visit shown. With 11 visits, first = 3 and visits 3–10 are listed; with
    // 8 or fewer, every visit is listed.
    const std::size_t first = c.visits.size() > kShown ? c.visits.size() - kShown : 0;
    p.setFont(visual::font({visual::Face::song, 9.5}));
    p.setPen(Qt::black);
    const double line = u.mm(5.2);
    cell(p, QRectF(page.left(), top, page.width(), line),
         QStringLiteral("最近的测量记录（共 %1 次）").arg(c.visits.size()), Qt::AlignLeft);
    top += line;
    const QStringList headers{QStringLiteral("日期"), QStringLiteral("年龄"), QStringLiteral("体重"),
                              QStringLiteral("身高"), QStringLiteral("坐高"), QStringLiteral("胸围"),
                              QStringLiteral("头围"), QStringLiteral("身高"), QStringLiteral("体重"),
                              QStringLiteral("坐高"), QStringLiteral("胸围"), QStringLiteral("头围"),
                              QStringLiteral("按身高")};
    // Date and age wide enough to read whole; the grades under one caption.
    constexpr std::array<double, 13> kWidths{0.13, 0.09, 0.064, 0.064, 0.064, 0.064, 0.064,
                                             0.0653, 0.0653, 0.0653, 0.0653, 0.0653, 0.0885};
    // The column boxes are laid out once at y = 0, and `at` moves them down to each row.
    std::array<QRectF, 13> columns{};
    double x = page.left();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] = QRectF(x, 0, kWidths[i] * page.width(), line);
        x += columns[i].width();
    }
    const auto at = [&](std::size_t i, double y) { return columns[i].translated(0, y); };
    p.setFont(visual::font({visual::Face::song, 8}));
    p.setPen(visual::kChartInk);
    // One caption spans columns 7 to 12, the grade columns, above their own heads.
    cell(p, QRectF(columns[7].left(), top, columns[12].right() - columns[7].left(), line), QStringLiteral("评价"));
    top += line;
    for (std::size_t i = 0; i < columns.size(); ++i) cell(p, at(i, top), headers[static_cast<int>(i)]);
    top += line;
    bool fell = false;
    // Each visit fills columns 0–6 with its date, age and five measures, then one grade column per
    // entry of v.rows, starting at column 7.
    for (std::size_t k = first; k < c.visits.size(); ++k) {
        const records::Visit& v = c.visits[k];
        QStringList fields{text(v.date), shown(v.age_years) + QStringLiteral("岁") + shown(v.age_months) + QStringLiteral("月")};
        for (const Single m : {v.weight_kg, v.height_cm, v.sitting_height_cm, v.chest_cm, v.head_cm})
            fields << QString::number(double(m), 'g', 7);
        for (std::size_t i = 0; i < 7; ++i) {
            p.setPen(Qt::black);
            cell(p, at(i, top), fields[static_cast<int>(i)]);
        }
        for (std::size_t r = 0; r < v.rows.size(); ++r) {
            const QRectF box = at(7 + r, top);
            bool fall = false;
            // A fall compares the row's grade with the same row of the previous visit in the full
            // list. So the first visit shown can still be marked when k > 0, but visit 0 never is.
            if (k > 0) {
                const auto before = grade_named(c.visits[k - 1].rows[r].grade);
                const auto now = grade_named(v.rows[r].grade);
                // No mark when either grade is not recognised by grade_named.
                fall = before && now && chart::fell_two_grades(*before, *now);
            }
            if (fall) {
                // The shading goes down first and the grade text is drawn over it.
                p.fillRect(box, visual::kFallMark);
                // Records that a mark was drawn, so the note under the table is printed once.
                fell = true;
            }
            p.setPen(visual::grade_colour(v.rows[r].grade));
            cell(p, box, text(v.rows[r].grade) + (fall ? QStringLiteral("↓") : QString()));
        }
        top += line;
    }
    if (fell) {
        p.setPen(visual::kChartAdvice);
        cell(p, QRectF(page.left(), top, page.width(), line),
             QStringLiteral("↓ 标出的指标比上一次下降了两个等级以上，建议带孩子请医生看一看。"), Qt::AlignLeft);
        top += line;
    }
    return top;
}

}  // namespace

// Paints the whole report inside `page`, using its coordinates. The painter state is saved on
// entry and restored at the end, so the caller's pen, font and transform come back unchanged.
// Sections are stacked downwards by y; only the footer is placed from the page bottom.
void paint_report(QPainter& p, const QRectF& page, const ReportContent& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // For example, 180 mm at 300 dpi is about 2126 units, so per_mm is about 11.8.
    const Units u{page.width() / 180.0};  // the printable width: 180 mm of A4
    double y = page.top();

    // Title and, on one short line, the date it was made and the reference.
    p.setPen(visual::kRed);
    p.setFont(visual::font({visual::Face::kai, 18}));
    // The title row is exactly one font height tall.
    const double title = QFontMetricsF(p.font()).height();
    p.drawText(QRectF(page.left(), y, page.width(), title), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tovrenal 家庭版　儿童体格发育评价"));
    y += title;
    p.setPen(visual::kChartInk);
    p.setFont(visual::font({visual::Face::song, 9}));
    // This line is 1.3 font heights tall, which leaves room around the text.
    const double small = QFontMetricsF(p.font()).height() * 1.3;
    p.drawText(QRectF(page.left(), y, page.width(), small), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("报告日期 %1　%2").arg(date_text(c.made_on), QString::fromUtf8(kReference)));
    y += small + u.mm(2);

    // The child.
    p.setPen(Qt::black);
    p.setFont(visual::font({visual::Face::song, 11}));
    const double line = QFontMetricsF(p.font()).height() * 1.4;
    // The age stays empty when the grid's years cell is empty. Otherwise the years and months
    // captions are joined; the months cell is not checked by itself.
    const QString age = c.grid.cell(kYearsCell).caption.empty()
                            ? QString()
                            : shown(c.grid.cell(kYearsCell).caption) + QStringLiteral(" 岁 ") +
                                  shown(c.grid.cell(kMonthsCell).caption) + QStringLiteral(" 月");
    const QString birth = text(records::birth_date_text(records::child_of(c.child)));
    p.drawText(QRectF(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("姓名：%1　性别：%2　出生日期：%3　测量日期：%4　年龄：%5")
                   .arg(text(c.child.child_name), text(c.child.child_sex), birth, date_text(c.measured_on), age));
    y += line + u.mm(1);
    p.setPen(QPen(visual::kLightRed, u.mm(0.3)));
    p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += u.mm(2);

    // The grid's bottom plus a 4 mm gap is where the charts start.
    y = draw_grid(p, u, y, page, c) + u.mm(4);

    // The six charts, three across and two down, drawn as on screen at a
    // reduced scale.
    const double gap = u.mm(3);
    // Three charts and two 3 mm gaps fill the width exactly.
    const double chart_w = (page.width() - 2 * gap) / 3;
    const double chart_h = u.mm(62);
    // Charts are laid out for a 380 × 320 area at 96 dpi, multiplied by the device's dpi over 96.
    // With no device the factor is 1.
    const double device_unit = p.device() != nullptr ? p.device()->logicalDpiY() / 96.0 : 1.0;
    const QSizeF virtual_size(380 * device_unit, 320 * device_unit);
    for (std::size_t i = 0; i < c.charts.size(); ++i) {
        const QRectF box(page.left() + static_cast<double>(i % 3) * (chart_w + gap),
                         y + static_cast<double>(i / 3) * (chart_h + gap), chart_w, chart_h);
        p.save();
        p.translate(box.topLeft());
        // Each axis is scaled separately, so the virtual area is stretched to fill the box. At 300
        // dpi, for example, the x scale is about 0.58 and the y scale about 0.73.
        p.scale(box.width() / virtual_size.width(), box.height() / virtual_size.height());
        // paint_chart draws in the unscaled virtual rectangle. The save and restore around it undo
        // this chart's translate and scale before the next chart.
        paint_chart(p, QRectF(QPointF(0, 0), virtual_size), c.charts[i]);
        p.restore();
    }
    // Moves down by two chart rows and one gap, whatever the number of charts, plus 4 mm before
    // the visit table.
    y += 2 * chart_h + gap + u.mm(4);

    y = draw_visits(p, u, y, page, c);

    // The footer: the grades explained, the page number.
    p.setFont(visual::font({visual::Face::song, 8}));
    p.setPen(visual::kChartInk);
    const double footer_h = u.mm(14);
    // The footer sits 14 mm above the page bottom, wherever the visit table ended.
    const QRectF footer(page.left(), page.bottom() - footer_h, page.width(), footer_h);
    p.drawLine(footer.topLeft(), footer.topRight());
    // The explanation wraps inside the footer with 1 mm kept at the top and 4 mm at the bottom for
    // the page number.
    p.drawText(footer.adjusted(0, u.mm(1), 0, -u.mm(4)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QString::fromUtf8(kGradesExplained));
    p.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("第 1 页，共 1 页"));
    p.restore();
}

// Sets A4 portrait with 15 mm side margins and 12 mm top and bottom margins, then paints one page.
// Returns false when the painter cannot begin on the device; otherwise returns the result of
// ending the painter.
bool render_report(QPagedPaintDevice& device, const ReportContent& content) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The paint rectangle in device pixels at the device's dpi. Only its size is used, with the
    // origin at 0,0.
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    paint_report(painter, QRectF(QPointF(0, 0), QSizeF(page.size())), content);
    return painter.end();
}

// Returns true once the file is written. On failure, `error` holds either the generation message
// naming the path or the write status message.
bool export_report_pdf(const QString& path, const ReportContent& content, QString& error) {
    // Painted into memory first, then written as one step beside the old
    // file and renamed over it: never half a report, an old file keeps its
    // permissions, and no other file is touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // The writer lives only in this block, so it is gone before the buffer's bytes are checked
        // and copied.
        QPdfWriter writer(&buffer);
        // 300 dpi is the resolution behind render_report's paint rectangle and paint_report's
        // millimetre units.
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("%1 体格发育评价").arg(text(content.child.child_name)));
        writer.setCreator(QStringLiteral("Tovrenal"));
        painted = render_report(writer, content);
    }
    // An empty buffer counts as a failure even when painting reported success.
    if (!painted || buffer.data().isEmpty()) {
        error = QStringLiteral("无法生成报告 %1。").arg(path);
        return false;
    }
    const QByteArray& pdf = buffer.data();
    // The path goes through QFile::encodeName, the local 8-bit file-name encoding. The PDF bytes
    // are copied whole into a std::string.
    const records::Status status = records::write_file_atomically(
        QFile::encodeName(path).toStdString(), std::string(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!status) {
        error = QString::fromStdString(status.message);
        return false;
    }
    return true;
}

// The trimmed child name with '/', '\\' and control characters turned into '_', then '_', the ISO
// measuring date and ".pdf". A name that is blank after trimming falls back to a fixed default
// word.
QString report_file_name(const ReportContent& content) {
    QString name = text(content.child.child_name).trimmed();
    for (QChar& ch : name)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control) ch = QLatin1Char('_');
    if (name.isEmpty()) name = QStringLiteral("儿童");
    return name + QLatin1Char('_') + date_text(content.measured_on) + QStringLiteral(".pdf");
}

}  // namespace tovrenal::ui
