#pragma once
// A PDF written the way every report of the program is: painted into
// memory first, then written in one step beside the old file and renamed
// over it, so there is never half a report, an old file keeps its
// permissions, and no other file is touched.

#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace tovrenal::ui {

// Paints the pages with `paint` (false when the device refuses) and writes
// them to `path`; false with `error` (Chinese, naming the file) when
// either fails.
bool write_pdf_file(const QString& path, const QString& title,
                    const std::function<bool(QPagedPaintDevice&)>& paint, QString& error);

}  // namespace tovrenal::ui
