// The workbook module's one exported function: the workbook reader and the
// class workbook writer, for a program that loads them on first use.
#include "roster/class_workbook.h"
#include "roster/workbook_module.h"
#include "roster/xlsx_reader.h"

extern "C" __attribute__((visibility("default"))) const tovrenal::roster::WorkbookCodec* tovrenal_workbook_codec() {
    static constexpr tovrenal::roster::WorkbookCodec kCodec{tovrenal::roster::kWorkbookCodecVersion,
                                                           &tovrenal::roster::read_first_sheet,
                                                           &tovrenal::roster::class_workbook};
    return &kCodec;
}
