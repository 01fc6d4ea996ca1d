#pragma once

namespace tovrenal {

// The columns of every reference table. Columns 0 and 6 exist in each table
// but are never filled or read; readers name only these five.
enum ReferenceColumn : int { minus_2sd = 1, minus_1sd = 2, mean_value = 3, plus_1sd = 4, plus_2sd = 5 };

}  // namespace tovrenal
