#pragma once
// What a saved visit holds besides its measures, with no SQLite: the
// grid's 42 texts packed into the one column they are kept in, and the
// visit a run makes (declared with the store, in records_store.h). The
// page's build compiles this file, so the records files it writes hold the
// very texts the desktop program saves.

#include <array>
#include <string>

#include "records/records_store.h"

namespace tovrenal::records {

// The six rows' texts in one column; unpack_shown gives empty rows for a
// column that does not hold 42 texts.
std::string pack_shown(const std::array<RowTexts, 6>& rows);
std::array<RowTexts, 6> unpack_shown(const std::string& packed);

}  // namespace tovrenal::records
