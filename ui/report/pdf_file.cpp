/*
 * Paints a PDF through the caller's `paint` function into an in-memory buffer at 300 dpi, with the
 * given title and the program as creator. Only then does it hand the whole byte string to
 * records::write_file_atomically, so a failed paint or an empty buffer stops before any file is
 * written.
 */
#include "ui/report/pdf_file.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>

#include "records/atomic_file.h"

namespace tovrenal::ui {

bool write_pdf_file(const QString& path, const QString& title,
                    const std::function<bool(QPagedPaintDevice&)>& paint, QString& error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tovrenal"));
        painted = paint(writer);
    }
    if (!painted || buffer.data().isEmpty()) {
        error = QStringLiteral("无法生成报告 %1。").arg(path);
        return false;
    }
    const QByteArray& pdf = buffer.data();
    const records::Status status = records::write_file_atomically(
        QFile::encodeName(path).toStdString(), std::string(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!status) {
        error = QString::fromStdString(status.message);
        return false;
    }
    return true;
}

}  // namespace tovrenal::ui
